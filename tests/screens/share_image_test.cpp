// The share picture among the assets is a PNG that decodes, at the size share sheets show whole.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(SharePicture, IsAPngThatDecodesAt1200By630) {
  IMG_Init(IMG_INIT_PNG);
  SDL_Surface* picture = IMG_Load((std::string(ESCAPE_ASSETS_DIR) + "/share_image.png").c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 1200);
  EXPECT_EQ(picture->h, 630);
  SDL_FreeSurface(picture);
  IMG_Quit();
}

}  // namespace
