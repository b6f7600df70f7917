#pragma once
// A small glTF binary written in code: a two-joint strip (joint "Bone1" one metre along x from
// "Bone0"), one clip ("Bend") turning Bone1 a quarter turn about z, a named attach point. Its
// pieces can be broken one at a time for the bad-input cases.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixture {

struct Glb {
  // Vertices (file space): A, B at x 0 on Bone0; C, D at x 2 on Bone1; M at x 1.5, half each.
  std::vector<float> positions = {0, 0, 0, 0, 0.1f, 0, 2, 0, 0, 2, 0.1f, 0, 1.5f, 0, 0};
  std::vector<uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
  std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0};
  std::vector<uint16_t> indices = {0, 2, 1, 1, 2, 3, 0, 4, 1};
  std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1};
  std::vector<float> times = {0, 1};
  std::vector<float> turns = {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f};  // x y z w
  // JSON pieces a case may replace.
  std::string nodes =
      R"([{"name":"Root","children":[1,4]},{"name":"Bone0","children":[2]},{"name":"Bone1","translation":[1,0,0]},)"
      R"({"name":"Strip","mesh":0,"skin":0},{"name":"Mouth","translation":[0.5,0.2,0]}])";
  std::string scenes = R"([{"nodes":[0,3],"extras":{"source":"test"}}])";
  std::string skins = R"([{"joints":[1,2],"inverseBindMatrices":4}])";
  std::string material = R"({"name":"Coat","pbrMetallicRoughness":{"baseColorFactor":[0.5,0.5,0.5,1]}})";
  int positionCount = 5;
  // With a PNG: UVs (u along the strip) and the image as the base colour texture, sampled nearest.
  std::vector<uint8_t> png;
  std::vector<float> uvs = {0, 0, 0, 1, 1, 0, 1, 1, 0.75f, 0};
  std::string json;  // when set, used instead of the assembled JSON

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> bin;
    std::vector<size_t> offsets;
    auto put = [&](const void* p, size_t n) {
      while (bin.size() % 4) bin.push_back(0);
      offsets.push_back(bin.size());
      const auto* b = static_cast<const uint8_t*>(p);
      bin.insert(bin.end(), b, b + n);
    };
    put(positions.data(), positions.size() * 4);
    put(joints.data(), joints.size());
    put(weights.data(), weights.size() * 4);
    put(indices.data(), indices.size() * 2);
    put(inverseBind.data(), inverseBind.size() * 4);
    put(times.data(), times.size() * 4);
    put(turns.data(), turns.size() * 4);
    if (!png.empty()) {
      put(uvs.data(), uvs.size() * 4);
      put(png.data(), png.size());
    }
    while (bin.size() % 4) bin.push_back(0);
    auto view = [&](size_t i, size_t len) {
      return "{\"buffer\":0,\"byteOffset\":" + std::to_string(offsets[i]) + ",\"byteLength\":" + std::to_string(len) + "}";
    };
    std::string j = json;
    const bool tex = !png.empty();
    std::string mat = material;
    if (tex) mat.insert(mat.size() - 2, ",\"baseColorTexture\":{\"index\":0}");
    if (j.empty()) {
      j = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":" + scenes + ",\"nodes\":" + nodes +
          ",\"meshes\":[{\"name\":\"Strip\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"JOINTS_0\":1,"
          "\"WEIGHTS_0\":2" + (tex ? std::string(",\"TEXCOORD_0\":7") : "") +
          "},\"indices\":3,\"material\":0}]}],\"materials\":[" + mat + "],\"skins\":" + skins +
          (tex ? ",\"images\":[{\"bufferView\":8,\"mimeType\":\"image/png\"}],\"samplers\":[{\"magFilter\":9728,"
                 "\"minFilter\":9728}],\"textures\":[{\"source\":0,\"sampler\":0}]"
               : "") +
          ",\"animations\":[{\"name\":\"Bend\",\"channels\":[{\"sampler\":0,\"target\":{\"node\":2,\"path\":"
          "\"rotation\"}}],\"samplers\":[{\"input\":5,\"output\":6}]}],"
          "\"accessors\":["
          "{\"bufferView\":0,\"componentType\":5126,\"count\":" + std::to_string(positionCount) +
          ",\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[2,0.1,0]},"
          "{\"bufferView\":1,\"componentType\":5121,\"count\":5,\"type\":\"VEC4\"},"
          "{\"bufferView\":2,\"componentType\":5126,\"count\":5,\"type\":\"VEC4\"},"
          "{\"bufferView\":3,\"componentType\":5123,\"count\":" + std::to_string(indices.size()) + ",\"type\":\"SCALAR\"},"
          "{\"bufferView\":4,\"componentType\":5126,\"count\":2,\"type\":\"MAT4\"},"
          "{\"bufferView\":5,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[1]},"
          "{\"bufferView\":6,\"componentType\":5126,\"count\":2,\"type\":\"VEC4\"}" +
          (tex ? std::string(",{\"bufferView\":7,\"componentType\":5126,\"count\":5,\"type\":\"VEC2\"}") : "") + "],"
          "\"bufferViews\":[" + view(0, positions.size() * 4) + "," + view(1, joints.size()) + "," +
          view(2, weights.size() * 4) + "," + view(3, indices.size() * 2) + "," + view(4, inverseBind.size() * 4) +
          "," + view(5, times.size() * 4) + "," + view(6, turns.size() * 4) +
          (tex ? "," + view(7, uvs.size() * 4) + "," + view(8, png.size()) : std::string()) + "],"
          "\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
    }
    while (j.size() % 4) j.push_back(' ');
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
      uint8_t b[4];
      std::memcpy(b, &v, 4);
      out.insert(out.end(), b, b + 4);
    };
    u32(0x46546C67);  // "glTF"
    u32(2);
    u32(uint32_t(12 + 8 + j.size() + 8 + bin.size()));
    u32(uint32_t(j.size()));
    u32(0x4E4F534A);  // "JSON"
    out.insert(out.end(), j.begin(), j.end());
    u32(uint32_t(bin.size()));
    u32(0x004E4942);  // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
  }
};

}  // namespace fixture
