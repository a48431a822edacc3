#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The animation player (rlottie) is kept in the module data/lottie.so and loaded with the first
// animation, not at start. The module and the program are built together; these classes are their
// whole contract.

class LottieAnimation {
public:
    virtual ~LottieAnimation() = default;
    virtual std::size_t frameCount() const = 0;
    virtual double frameRate() const = 0;
    virtual void size(std::size_t &width, std::size_t &height) const = 0;
    // Draws `frame` into premultiplied ARGB32 pixels, the animation contained and centred.
    virtual void render(std::size_t frame, std::uint32_t *pixels, std::size_t width, std::size_t height,
                        std::size_t bytesPerLine) = 0;
};

class LottiePlayer {
public:
    virtual ~LottiePlayer() = default;
    // Parses an animation (JSON); null when it is not one. `cacheKey` names the content, so that the
    // same animation is parsed once.
    virtual std::unique_ptr<LottieAnimation> load(const std::string &json, const std::string &cacheKey) = 0;
};

#define QUORVANE_LOTTIE_ENTRY "quorvane_lottie_player"
extern "C" LottiePlayer *quorvane_lottie_player(); // defined by the module
using QuorvaneLottieEntry = decltype(&quorvane_lottie_player);

// The player, loaded from the module on the first call; null (and a warning logged) when the module
// cannot be loaded.
LottiePlayer *lottiePlayer();
