/*
 * Adds quads to a mesh by hand and checks the vertex, index and batch lists a renderer would draw
 * from. Each quad appends four vertices and six indices, and it joins the last batch only when
 * source and texture match. The final test checks that a texture keeps its pixels only when their
 * number fits its size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/UIMesh.h"

namespace engine {
namespace {

// Bottom left, top left, top right, bottom right; the texture coordinates below follow the same
// order with v growing downwards.
constexpr std::array<Vector2, 4> kCorners = {Vector2{0, 0}, Vector2{0, 10}, Vector2{10, 10}, Vector2{10, 0}};
constexpr std::array<Vector2, 4> kUV = {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}};

std::shared_ptr<const Texture> Pixels(const char* name) {
  return std::make_shared<Texture>(name, 1, 1, std::vector<uint8_t>{1, 2, 3, 4});
}

TEST(UIMeshTest, ConsecutiveQuadsOfOnePictureShareABatchInDrawOrder) {
  auto a = Pixels("a");
  auto b = Pixels("b");
  auto noPixels = std::make_shared<Texture>("preview", 64, 64);  // draws as white
  struct Step {
    UISource source;
    std::shared_ptr<const Texture> texture;
  };
  // The first two steps merge because a texture without pixels draws as white. Texture a gets two
  // batches since b comes between them, and the closing null texture becomes white but is too late
  // to join the first batch.
  std::vector<Step> steps = {{UISource::White, nullptr}, {UISource::Texture, noPixels}, {UISource::Texture, a},
                             {UISource::Texture, a},     {UISource::Glyphs, nullptr},   {UISource::Glyphs, nullptr},
                             {UISource::Texture, b},     {UISource::Texture, a},        {UISource::Texture, nullptr}};
  UIMesh mesh;
  for (const Step& s : steps) mesh.AddQuad(kCorners, kUV, Color::Red(), s.source, s.texture);

  struct Expected {
    UISource source;
    const Texture* texture;
    uint32_t first;
    uint32_t count;
  };
  // The numbers count indices, six a quad: two white quads fill 0..11, so a starts at 12.
  std::vector<Expected> expected = {{UISource::White, nullptr, 0, 12},   {UISource::Texture, a.get(), 12, 12},
                                    {UISource::Glyphs, nullptr, 24, 12}, {UISource::Texture, b.get(), 36, 6},
                                    {UISource::Texture, a.get(), 42, 6}, {UISource::White, nullptr, 48, 6}};
  ASSERT_EQ(mesh.batches().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mesh.batches()[i].source, expected[i].source);
    EXPECT_EQ(mesh.batches()[i].texture.get(), expected[i].texture);
    EXPECT_EQ(mesh.batches()[i].firstIndex, expected[i].first);
    EXPECT_EQ(mesh.batches()[i].indexCount, expected[i].count);
  }
  EXPECT_EQ(mesh.quadCount(), steps.size());
  EXPECT_EQ(mesh.indices().size(), steps.size() * 6);
}

TEST(UIMeshTest, AQuadIsTwoTrianglesOverItsFourCorners) {
  UIMesh mesh;
  mesh.AddQuad(kCorners, kUV, Color::Red(), UISource::White);
  mesh.AddQuad(kCorners, kUV, Color::Blue(), UISource::White);
  // Both triangles start at the quad's first corner and share its diagonal. The second quad
  // repeats the pattern with 4 added.
  EXPECT_EQ(mesh.indices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(mesh.vertices()[2].position, Vector2(10, 10));
  EXPECT_EQ(mesh.vertices()[2].uv, Vector2(1, 0));
  // Vertex 5 is the second corner of the second quad, so its colour must not come from the first.
  EXPECT_EQ(mesh.vertices()[5].color, Color::Blue());
  mesh.Clear();
  EXPECT_TRUE(mesh.vertices().empty());
  EXPECT_TRUE(mesh.batches().empty());
}

TEST(UIMeshTest, PixelsOfTheWrongLengthAreDropped) {
  // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes. With 15 the texture still exists but holds no
  // pixels.
  Texture t("bad", 2, 2, std::vector<uint8_t>(15, 0));
  EXPECT_TRUE(t.pixels().empty());
  Texture ok("ok", 2, 2, std::vector<uint8_t>(16, 0));
  EXPECT_EQ(ok.pixels().size(), 16u);
}

}  // namespace
}  // namespace engine
