// The animation module: Lottie animations played by rlottie.
#include "ui/media/lottie_module.h"

#include <rlottie.h>

namespace {

class RlottieAnimation final : public LottieAnimation {
public:
    explicit RlottieAnimation(std::unique_ptr<rlottie::Animation> animation) : animation_(std::move(animation)) {}

    std::size_t frameCount() const override { return animation_->totalFrame(); }
    double frameRate() const override { return animation_->frameRate(); }
    void size(std::size_t &width, std::size_t &height) const override { animation_->size(width, height); }
    void render(std::size_t frame, std::uint32_t *pixels, std::size_t width, std::size_t height,
                std::size_t bytesPerLine) override {
        // The surface only wraps the caller's pixels, so they must stay valid for the call and
        // hold height times bytesPerLine bytes; at four bytes a pixel, a width of 100 needs at
        // least 400 per line.
        rlottie::Surface surface(pixels, width, height, bytesPerLine);
        animation_->renderSync(frame, surface, true);
    }

private:
    std::unique_ptr<rlottie::Animation> animation_;
};

class RlottiePlayer final : public LottiePlayer {
public:
    std::unique_ptr<LottieAnimation> load(const std::string &json, const std::string &cacheKey) override {
        // rlottie keeps parsed models under the key, so a different document loaded with a key
        // already in use can come back as the earlier animation. JSON it cannot parse gives null,
        // passed on below.
        auto animation = rlottie::Animation::loadFromData(json, cacheKey, "");
        if (!animation)
            return nullptr;
        return std::make_unique<RlottieAnimation>(std::move(animation));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) LottiePlayer *quorvane_lottie_player() {
    static RlottiePlayer player;
    return &player;
}
