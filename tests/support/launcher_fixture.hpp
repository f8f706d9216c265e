/*
 * Gives each test its own working folder, a hidden SDL window and a way to build a Launcher from a
 * command line. SetUp moves the whole process into the scratch folder before SDL starts, build
 * fills the argument storage and creates the Launcher on the shared window, and TearDown undoes it
 * all in reverse.
 */
#pragma once
// A Launcher in a fresh working folder with a hidden window; the per-user
// folder lands inside the test's folder too.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher.hpp"
#include "tests/support/ports.hpp"
#include "tests/support/scratch_dir.hpp"

class LauncherFixture : public ::testing::Test {
protected:
    ScratchDir folder{"launcher"};
    std::filesystem::path oldFolder;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<std::string> words;
    std::vector<char*> argv;
    std::unique_ptr<Launcher> launcher;

    void SetUp() override {
        oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder.path);
        setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer("test", 1120, 660, SDL_WINDOW_HIDDEN, &window, &renderer));
    }
    void TearDown() override {
        // The launcher holds the raw window and renderer pointers it was built with, so it goes
        // before they do.
        launcher.reset();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        std::filesystem::current_path(oldFolder);
    }

    std::string prefFolder() const { return folder.file("data/Fallowmere Games/Ashes of Zarvo") + "/"; }

    // The launcher for this command line, built but not yet configured.
    Launcher& build(std::vector<std::string> options) {
        words = {"ZarvoLauncher"};
        words.insert(words.end(), options.begin(), options.end());
        argv.clear();
        // The pointers lead into the strings of words, so words must be complete first and stay
        // unchanged while argv is in use.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        launcher = std::make_unique<Launcher>(window, renderer, static_cast<int>(words.size()), argv.data());
        return *launcher;
    }

    // A script that exits with 0 at once; owner_all adds the execute bit that a newly written file
    // lacks.
    void writeGame() {
        folder.write("AshesOfZarvo", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(folder.path / "AshesOfZarvo", std::filesystem::perms::owner_all);
    }
};
