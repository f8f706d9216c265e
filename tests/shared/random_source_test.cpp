// Every key and nonce comes from the crypto library's operating-system source:
// a recording source is put in before anything starts the library, and each
// use below must draw its bytes from it.
#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

#include "shared/assets.hpp"
#include "shared/files.hpp"
#include "shared/secure_channel.hpp"

namespace {

std::size_t drawn = 0;

const char* name() { return "recording"; }
uint32_t random32() {
    drawn += 4;
    return randombytes_sysrandom_implementation.random();
}
void stir() { randombytes_sysrandom_implementation.stir(); }
void buf(void* const out, const size_t n) {
    drawn += n;
    randombytes_sysrandom_implementation.buf(out, n);
}
int closeSource() { return randombytes_sysrandom_implementation.close(); }

randombytes_implementation recording = {name, random32, stir, nullptr, buf, closeSource};
// Before main, so before anything initialises the library.
const bool installed = randombytes_set_implementation(&recording) == 0;

TEST(RandomSource, KeysAndNoncesComeFromTheSystemSource) {
    ASSERT_TRUE(installed);
    drawn = 0;
    mmo::u8 bytes[7];
    EXPECT_TRUE(mmo::randomBytes(bytes, sizeof bytes));
    EXPECT_GE(drawn, sizeof bytes);

    drawn = 0;
    mmo::SecureChannel channel;
    mmo::u8 hello[36];
    channel.hello(hello);
    EXPECT_GE(drawn, 32u) << "the ephemeral secret";

    drawn = 0;
    const std::vector<mmo::u8> blob = mmo::assets::sealBlob({1, 2, 3});
    EXPECT_GE(drawn, mmo::assets::kNonceSize) << "the asset nonce";
}

} // namespace
