// The setters of the notice line and the centre banner; the frame draw shows
// them until their end times.
#include "client/core/client.hpp"

void Client::showNotice(const std::string& text, Colour colour, u64 now) {
    notice.text = text;
    notice.colour = colour;
    notice.end = now + 3500;
}

void Client::showBanner(std::string title, std::string subtitle, std::string body, i32 colour, u64 now) {
    banner.title = std::move(title);
    banner.subtitle = std::move(subtitle);
    banner.body = std::move(body);
    banner.colour = colour;
    banner.start = now;
    banner.end = now + 5000;
}
