/*
 * Feeds byte vectors to the image decoder and checks what comes back. A real PNG must become a
 * named texture of four-byte pixels. Bytes that are no PNG or JPEG, and bytes that only begin like
 * one, must give null and one error line in the captured log. The last test reads nine-slice
 * borders from shipped pictures without decoding their pixels into a texture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace engine {
namespace {

TEST(ImageDecoder, APngBecomesRgbaRowsFromTheTop) {
  const std::string text = orefield::test::ReadFile(orefield::test::SourcePath("assets/GameImg/btnSoundOn.png"));
  auto texture = ImageDecoder::Decode("btnSoundOn", std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name(), "btnSoundOn");
  ASSERT_GT(texture->width(), 0);
  ASSERT_GT(texture->height(), 0);
  // The pixel vector is tightly packed with no row padding, so a 2 x 3 picture would hold 24
  // bytes.
  ASSERT_EQ(texture->pixels().size(), static_cast<size_t>(texture->width() * texture->height() * 4));
  // The icon is drawn on a transparent ground with opaque strokes: both kinds of pixel are there.
  bool opaque = false, clear = false;
  // Byte 3 is the first pixel's alpha, and steps of four visit the alpha of each later pixel.
  for (size_t i = 3; i < texture->pixels().size(); i += 4) {
    opaque |= texture->pixels()[i] == 255;
    clear |= texture->pixels()[i] == 0;
  }
  EXPECT_TRUE(opaque);
  EXPECT_TRUE(clear);
}

TEST(ImageDecoder, BytesThatAreNoPictureGiveNothingAndOneErrorLine) {
  LogCapture log;
  const std::vector<std::vector<uint8_t>> cases = {{}, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}};
  for (const auto& bytes : cases) EXPECT_EQ(ImageDecoder::Decode("broken", bytes), nullptr);
  // One capture spans both inputs, the empty vector and the nine letters, so two lines mean one
  // for each failure.
  const auto errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& line : errors) EXPECT_NE(line.find("image broken"), std::string::npos) << line;
}

TEST(ImageDecoder, OnlyPngAndJpegBytesReachADecoder) {
  // Other kinds the image library knows are refused before it sees them: an SVG (whose decoder
  // the fuzz target found leaking), a BMP, a JPEG signature hiding an SVG, and a cut PNG.
  auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  const std::vector<std::pair<std::vector<uint8_t>, const char*>> cases = {
      {bytes("<svg\x01\xe3\x00\x00\x03\x00\x1a\x00\x1a\x00\x00"), "not a PNG or JPEG picture"},
      {bytes("BM\x1e\x00\x00\x00\x00\x00\x00\x00\x1a\x00\x00\x00"), "not a PNG or JPEG picture"},
      {bytes("\xff\xd8\xff\xff\xff<svg\xff\xff\x00\x00\xff"), "cannot be decoded"},
      {bytes("\x89PNG\r\n\x1a\n\x00\x00"), "cannot be decoded"},
  };
  for (const auto& [data, why] : cases) {
    // A new capture in each round keeps the earlier round's error out of the count.
    LogCapture log;
    EXPECT_EQ(ImageDecoder::Decode("odd", data), nullptr);
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(why), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ImageDecoder, TheShippedNineSlicePicturesCarryTheirBorders) {
  // An empty border, as for the coin, is the expected answer for a picture that is not sliced.
  struct Case {
    const char* file;
    SpriteBorder border;
  };
  for (const Case& c :
       {Case{"assets/GameImg/panel.png", {32, 32, 32, 32}}, Case{"assets/GameImg/btnGreen.png", {36, 36, 36, 36}},
        Case{"assets/GameImg/barFill.png", {16, 16, 16, 16}}, Case{"assets/Icon/coin.png", {}}}) {
    // The trace puts the path in any failure message, since all four pictures run through the same
    // check.
    SCOPED_TRACE(c.file);
    const std::string text = orefield::test::ReadFile(orefield::test::SourcePath(c.file));
    EXPECT_EQ(ImageDecoder::ReadBorder(std::vector<uint8_t>(text.begin(), text.end())), c.border);
  }
}

}  // namespace
}  // namespace engine
