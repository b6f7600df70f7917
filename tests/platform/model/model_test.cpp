/*
 * Checks the path from glTF bytes to a posed model. Most tests build a small file in memory, parse
 * it, place the result under an engine object and then compare vertex positions or bone angles
 * with values worked out by hand. The placeholder test goes through the named model store with
 * files in a temporary folder, and the last test reads the repository's own models and scripts.
 * Log capture, the store's root and its remembered models are not part of the engine object, so
 * tests that rely on them clear them first.
 */
#include "glb_fixture.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/model/model.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using ct::Vec3;
namespace fs = std::filesystem;

// The fixed name given here is the one log lines carry, which is why a later test looks for "model
// fixture.glb". With no budget given, the default limits apply.
std::shared_ptr<ct::Model> parse(const std::vector<uint8_t>& b, std::string& error, ct::ModelBudget budget = {}) {
  return ct::parseModel(b.data(), b.size(), "fixture.glb", budget, error);
}

// Skinned position of a vertex of the renderer's mesh in its present pose, as the shader works it.
Vec3 skinnedAt(const ct::SkinnedMeshRenderer& r, size_t v) {
  // Returns a world-space point: the bone matrices already include where the placed model stands.
  // The file pads each vertex to four joint slots, and unused slots have weight 0, so they add
  // nothing. Weights sum to 1, which keeps w at 1 and lets the last line drop it.
  std::vector<ct::Mat4> bones;
  r.boneMatrices(bones);
  const ct::MeshAssetVertex& x = r.mesh->vertices[v];
  ct::Vec4 sum(0.f);
  for (int k = 0; k < 4; ++k) sum += x.weights[k] * (bones[x.joints[size_t(k)]] * ct::Vec4(x.pos, 1.f));
  return Vec3(sum);
}

// Compares the distance between the points, so one tolerance covers all three axes.
void expectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(glm::length(got - want), 0.f, 1e-4f) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                                   << "), want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

// gtest builds a new fixture object for each test, so each starts with an engine of its own. Only
// console output is turned off; the log capture that some tests read still works.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }
  ct::Engine engine;
};

// ---------------------------------------------------------------- reading

TEST_F(ModelTest, FixtureReadsIntoMirroredMeshNodesSkinAndClip) {
  std::string error;
  auto m = parse(fixture::Glb{}.bytes(), error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->parts.size(), 1u);
  const ct::MeshAsset& mesh = *m->parts[0].mesh;
  EXPECT_TRUE(mesh.skinned);
  // Nine indices in the fixture make three triangles.
  EXPECT_EQ(mesh.triangles(), 3u);
  // The file's +x is the world's -x; the triangles are wound the other way round to match.
  EXPECT_FLOAT_EQ(mesh.vertices[2].pos.x, -2.f);
  // The file's first triangle is 0, 2, 1 and must come out as 0, 1, 2. Mirroring one axis flips
  // the facing, and swapping two corners flips it back.
  EXPECT_EQ(mesh.indices[1], 1u);
  EXPECT_EQ(mesh.indices[2], 2u);
  EXPECT_FLOAT_EQ(m->nodes[size_t(m->findNode("Bone1"))].translation.x, -1.f);
  EXPECT_EQ(m->bones, 2u);
  EXPECT_EQ(m->extras, R"({"source":"test"})");
  // A linear 0.5 factor is about 188/255 on screen.
  EXPECT_NEAR(m->parts[0].material->color.r, 0.7354f, 1e-3f);
  // Asserted first because the next line dereferences the clip. Its length is the last key time, 1
  // second.
  ASSERT_TRUE(m->clip("Bend"));
  EXPECT_FLOAT_EQ(m->clip("Bend")->length, 1.f);
}

// One broken piece per case: each is refused with a line that says what is wrong.
TEST_F(ModelTest, BadFilesAreRefusedWithWhatIsWrong) {
  using Bytes = std::vector<uint8_t>;
  // A case acts at two points: "change" edits the pieces before the file is assembled, "cut"
  // damages the finished bytes. "says" need only be a part of the error text.
  struct Case {
    const char* name;
    std::function<void(fixture::Glb&, ct::ModelBudget&)> change;  // the file's parts or the budget
    std::function<void(Bytes&)> cut;                              // the written bytes
    const char* says;
  };
  auto none = [](auto&, auto&) {};
  auto same = [](Bytes&) {};
  // Each case oversteps one limit of the fixture. 500 positions need 6000 bytes where the view has
  // 60; index 40 is used with 5 vertices; joint 7 is used with a 2-joint skin. The budgets are set
  // one below what the file holds: 2 for its 3 triangles, 1 for its 2 bones.
  const std::vector<Case> cases = {
      {"empty", none, [](Bytes& b) { b.clear(); }, "too short"},
      {"not glTF", none, [](Bytes& b) { b[0] = 'X'; }, "no glTF header"},
      {"truncated", none, [](Bytes& b) { b.resize(b.size() / 2); }, "truncated"},
      {"JSON cut", [](auto& g, auto&) { g.json = "{\"asset\":{\"version\":\"2.0\"},\"nodes\":["; }, same, "malformed"},
      {"accessor past its buffer", [](auto& g, auto&) { g.positionCount = 500; }, same, "runs past"},
      {"index past the vertices", [](auto& g, auto&) { g.indices[4] = 40; }, same, "index points past"},
      {"joint the skin lacks", [](auto& g, auto&) { g.joints[8] = 7; }, same, "joint its skin does not have"},
      {"node with two parents",
       [](auto& g, auto&) {
         // Node 2 is a child of both A and B. Strip stays at index 3 and there are still four
         // nodes, so the scene, skin and clip keep pointing at nodes that exist and the double
         // parent is what is left to refuse.
         g.nodes = R"([{"name":"A","children":[2]},{"name":"B","children":[2]},{"name":"C"},{"name":"Strip","mesh":0,"skin":0}])";
       },
       same, "two parents"},
      {"nodes in a loop",
       [](auto& g, auto&) {
         g.nodes = R"([{"name":"A","children":[1]},{"name":"B","children":[0]},{"name":"C"},{"name":"Strip","mesh":0,"skin":0}])";
         // A and B are each other's child, so neither can be a scene root. Listing only Strip
         // leaves the loop as the fault to report, and as each node has one parent, the
         // two-parents case does not apply.
         g.scenes = R"([{"nodes":[3]}])";
       },
       same, "loop"},
      {"skin joint out of range", [](auto& g, auto&) { g.skins = R"([{"joints":[1,99]}])"; }, same, "out of range"},
      {"over the triangle budget", [](auto&, auto& budget) { budget.maxTriangles = 2; }, same, "triangle budget"},
      {"over the bone budget", [](auto&, auto& budget) { budget.maxBones = 1; }, same, "bone budget"},
  };
  for (const Case& c : cases) {
    // Fresh parts and a fresh budget for each case, so one case's damage can't reach the next.
    fixture::Glb g;
    ct::ModelBudget budget;
    c.change(g, budget);
    Bytes bytes = g.bytes();
    c.cut(bytes);
    std::string error;
    // EXPECT, not ASSERT, so one wrong case does not hide the results of those after it.
    EXPECT_FALSE(parse(bytes, error, budget)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(ModelTest, AFileThatCannotBeUsedLogsOneLineAndGivesAVisiblePlaceholder) {
  const fs::path dir = fs::temp_directory_path() / "ct_model_test";
  fs::create_directories(dir);
  std::vector<uint8_t> cut = fixture::Glb{}.bytes();
  // The last 40 bytes are the clip's key times (8) and turns (32). The header and JSON stay whole,
  // but the header still states the old total length.
  cut.resize(cut.size() - 40);
  // The stream is a temporary that closes at the end of this statement, so the file is fully
  // written before the store reads it.
  std::ofstream(dir / "cut.glb", std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
  ct::Models::setRoot(dir);
  ct::Models::clear();
  ct::log::clearCapture();
  for (const char* name : {"missing.glb", "cut.glb"}) {
    // Counting from here makes the check independent of errors logged earlier.
    const size_t errorsBefore = ct::log::errorCount();
    ct::ModelPtr m = ct::Models::get(name);
    ct::Models::get(name);  // asked again: no second line
    EXPECT_EQ(ct::log::errorCount(), errorsBefore + 1) << name;
    EXPECT_TRUE(ct::log::containsSubstring(std::string("model ") + name + ": ")) << name;
    ASSERT_TRUE(m && m->placeholder) << name;
    ASSERT_EQ(m->parts.size(), 1u);
    EXPECT_GT(m->parts[0].mesh->triangles(), 0u);
    EXPECT_EQ(m->parts[0].material->color.g, 0.f);  // magenta
    // Placed like any model, so the scene goes on.
    auto& holder = engine.createObject("Holder");
    auto& placed = ct::placeModel(holder, m);
    EXPECT_TRUE(placed.getComponent<ct::ModelInstance>()->placeholder());
    EXPECT_TRUE(placed.getComponentInChildren<ct::MeshRenderer>());
  }
  EXPECT_TRUE(ct::log::containsSubstring("model missing.glb: missing"));
  EXPECT_TRUE(ct::log::containsSubstring("model cut.glb: truncated"));
  // The root and the remembered placeholders would outlast this test, so both are reset before the
  // folder goes.
  ct::Models::setRoot({});
  ct::Models::clear();
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- placing, skinning, clips

TEST_F(ModelTest, FortyCopiesShareOneMeshAndFindTheirNamedNodes) {
  std::string error;
  ct::ModelPtr m = parse(fixture::Glb{}.bytes(), error);
  ASSERT_TRUE(m) << error;
  auto& world = engine.createObject("World");
  // Collects mesh addresses; a copy with its own mesh would add a second entry.
  std::set<const ct::MeshAsset*> meshes;
  for (int i = 0; i < 40; ++i) {
    auto& copy = ct::placeModel(world, m, "Copy" + std::to_string(i));
    copy.transform().setLocalPosition({float(i), 0, 0});
    auto* inst = copy.getComponent<ct::ModelInstance>();
    ASSERT_TRUE(inst->node("Mouth"));
    EXPECT_EQ(inst->node("Mouth")->parent(), inst->node("Root"));
    // A name the model lacks gives null rather than some other node.
    EXPECT_FALSE(inst->node("Saddle"));
    meshes.insert(copy.getComponentInChildren<ct::SkinnedMeshRenderer>()->mesh.get());
  }
  EXPECT_EQ(meshes.size(), 1u);
}

TEST_F(ModelTest, ATurnedBoneMovesTheVerticesItWeighsByTheTurnAndNoOthers) {
  std::string error;
  ct::ModelPtr m = parse(fixture::Glb{}.bytes(), error);
  ASSERT_TRUE(m) << error;
  auto& holder = engine.createObject("Holder");
  // Off the origin, so a pose that ignored the parent's transform would show up as an error.
  holder.transform().setLocalPosition({3, 0, 1});
  auto& placed = ct::placeModel(holder, m);
  auto* skin = placed.getComponentInChildren<ct::SkinnedMeshRenderer>();
  ASSERT_TRUE(skin && skin->skinned());
  auto* inst = placed.getComponent<ct::ModelInstance>();
  const Vec3 at(3, 0, 1);
  // Bind pose: every vertex where the file put it (mirrored), moved with the holder.
  for (size_t v = 0; v < 5; ++v) expectNear(skinnedAt(*skin, v), at + skin->mesh->vertices[v].pos, "bind pose");

  const float angle = 90.f;
  inst->node("Bone1")->transform().setLocalRotation(ct::eulerDeg(0, 0, angle));
  // Bone1 is at x 1 in the file and so at -1 here, which puts the pivot at (2, 0, 1) in the world.
  const Vec3 pivot = at + Vec3(-1, 0, 0);
  // For C: it starts at (1, 0, 1), which is (-1, 0, 0) from the pivot. The quarter turn makes that
  // (0, -1, 0), so C ends at (2, -1, 1).
  auto turned = [&](Vec3 p) { return pivot + Vec3(ct::eulerDeg(0, 0, angle) * (p - pivot)); };
  const auto& vs = skin->mesh->vertices;
  expectNear(skinnedAt(*skin, 0), at + vs[0].pos, "A on Bone0 stays");
  expectNear(skinnedAt(*skin, 1), at + vs[1].pos, "B on Bone0 stays");
  expectNear(skinnedAt(*skin, 2), turned(at + vs[2].pos), "C on Bone1 turns");
  expectNear(skinnedAt(*skin, 3), turned(at + vs[3].pos), "D on Bone1 turns");
  // Skinning blends positions in a straight line: M at (1.5, 0, 1) and its turned place (2, -0.5,
  // 1) average to (1.75, -0.25, 1).
  expectNear(skinnedAt(*skin, 4), 0.5f * (at + vs[4].pos) + 0.5f * turned(at + vs[4].pos), "M half on each");
  // The culling box follows the pose: C now sits a metre below the strip.
  Vec3 lo, hi;
  skin->worldBounds(lo, hi);
  // One-sided checks: the box has to contain C but may be larger than the tightest fit.
  EXPECT_LE(lo.y, turned(at + vs[2].pos).y + 1e-4f);
  EXPECT_GE(hi.x, -1e-4f + turned(at + vs[2].pos).x);
}

TEST_F(ModelTest, StatesPlayTheModelsClipsByNameAndFallBackWhenOneIsMissing) {
  std::string error;
  ct::ModelPtr m = parse(fixture::Glb{}.bytes(), error);
  ASSERT_TRUE(m) << error;
  // The states' own clips hold Bone1 at 0 and 30 degrees, while the model's "Bend" carries it to
  // 90, so the bone's angle alone tells which clip is playing.
  auto still = std::make_shared<ct::AnimClip>("Still", 1.f, true);
  still->rot("Bone1", 0.f, {0, 0, 0});
  auto wave = std::make_shared<ct::AnimClip>("Wave", 1.f, true);
  wave->rot("Bone1", 0.f, {30, 0, 0});
  auto c = std::make_shared<ct::AnimatorController>();
  c->addBool("Flying").addFloat("Pace", 1.f);
  c->addState("Bend", 1.f, false).addState("Fly");
  // "Pace" scales this state's speed. The model's clip, named second, is to win over "still".
  c->setClip("Bend", still, "Pace", 0.f).setModelClip("Bend", "Bend");
  c->setClip("Fly", wave, {}, 0.f).setModelClip("Fly", "Flap");
  c->addAnyStateTransition("Fly").whenTrue("Flying");
  auto& root = engine.createObject("Creature");
  // Added before the model is placed beneath it, so the animator has to cope with a model that
  // arrives later.
  auto& a = root.addComponent<ct::Animator>(c);
  auto* inst = ct::placeModel(root, m).getComponent<ct::ModelInstance>();
  ct::GameObject* bone = inst->node("Bone1");
  auto turnedBy = [&] {
    // A quaternion's w is the cosine of half the angle: 0.7071 gives 2 x 45 = 90 degrees. abs is
    // there because q and -q are the same turn, and min keeps rounding above 1 from making acos
    // return NaN.
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(bone->transform().localRotation().w))));
  };
  a.setFloat("Pace", 0.5f);  // half speed: a quarter second of play is an eighth of the clip
  // Two frames of 0.25 s at half speed reach 0.25 of the one-second clip, and 0.25 x 90 = 22.5
  // degrees.
  engine.tickFrames(2, 0.25);
  EXPECT_NEAR(turnedBy(), 22.5f, 0.1f);
  a.setFloat("Pace", 1.f);
  engine.tickFrames(8, 0.25);  // played once: holds its end
  EXPECT_NEAR(turnedBy(), 90.f, 0.1f);

  // Cleared so that the count below covers only the switch to "Fly".
  ct::log::clearCapture();
  a.setBool("Flying", true);
  engine.tickFrames(2, 0.25);
  EXPECT_EQ(a.currentClip(), wave.get());  // the model has no "Flap": the state's own clip
  EXPECT_NEAR(turnedBy(), 30.f, 0.1f);
  // One line after two frames: the missing clip is reported once, not on every frame.
  EXPECT_EQ(ct::log::captured().size(), 1u);
  EXPECT_TRUE(ct::log::containsSubstring("model fixture.glb: no clip \"Flap\""));
}

// ---------------------------------------------------------------- the shipped models

// FNV-1a over the family script and the shared library, as the asset scripts record it.
std::string sourceHash(const fs::path& repo, const std::string& script) {
  std::vector<std::string> files;
  for (auto& e : fs::directory_iterator(repo / "assets/models/lib"))
    if (e.path().extension() == ".py") files.push_back(fs::relative(e.path(), repo).generic_string());
  files.push_back(script);
  // Directory order is unspecified, and the hash depends on order. Sorting the repo-relative,
  // forward-slash paths gives the same sequence on every machine.
  std::sort(files.begin(), files.end());
  uint64_t h = 0xCBF29CE484222325ull;
  // Xor first, then multiply, wrapping at 64 bits. Taking an unsigned char stops bytes of 0x80 and
  // above from sign-extending into the upper bits.
  auto feed = [&](unsigned char c) { h = (h ^ c) * 0x100000001B3ull; };
  for (const std::string& f : files) {
    for (char c : f) feed(static_cast<unsigned char>(c));
    // The zero byte marks where the path ends and the contents begin, so text moved from one to
    // the other changes the hash.
    feed(0);
    // Binary mode, so line endings are hashed as they are stored.
    std::ifstream in(repo / f, std::ios::binary);
    for (char c; in.get(c);) feed(static_cast<unsigned char>(c));
  }
  // Padded to 16 digits because the result is compared as text.
  return fmt::format("{:016x}", h);
}

TEST_F(ModelTest, EveryShippedModelLoadsWithinBudgetWithWhatTheGameUsesAndIsBuiltFromItsScript) {
  struct Uses {
    std::vector<const char*> nodes, clips;
  };
  // What content code looks up in each model: the parts the keyframed clips move, attach points,
  // and the clips its animator states play.
  const std::vector<const char*> dogNodes = {"Root", "Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR", "Mouth"};
  const std::map<std::string, Uses> uses = {
      {"inky.glb", {dogNodes, {"Idle", "Walk", "Eat", "Drink", "Sleep", "Carried", "Bath"}}},
      {"tobby.glb", {dogNodes, {"Idle", "Walk", "Eat", "Drink", "Sleep", "Carried", "Bath", "Play"}}},
      {"daisy.glb", {dogNodes, {"Idle", "Walk", "Eat", "Drink", "Carried", "Bath", "Play"}}},
      {"akiro.glb", {dogNodes, {"Idle", "Walk", "Eat", "Drink", "Carried", "Bath", "Play"}}},
      {"luna.glb", {dogNodes, {"Idle", "Walk", "Eat", "Carried", "Bath", "Play"}}},
      {"blaze.glb", {dogNodes, {"Idle", "Walk", "Eat", "Drink"}}},
      {"keeper.glb", {{"Root", "Body", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight", "HandPoint"},
                      {"Idle", "Idle Breathing", "Idle Looking Around", "Idle Stretching", "Idle Scratching", "Waving",
                       "Pointing Gesture", "Hip Hop Dancing", "Shaking It Off"}}},
  };
  const fs::path repo = CT_SOURCE_DIR;
  size_t seen = 0;
  for (auto& e : fs::directory_iterator(repo / "data/models")) {
    if (e.path().extension() != ".glb") continue;
    const std::string name = e.path().filename().string();
    ++seen;
    std::string error;
    // Loads straight from the path, so a failure gives null and an error text here instead of a
    // placeholder.
    auto m = ct::loadModelFile(e.path(), ct::ModelBudget{}, error);
    ASSERT_TRUE(m) << name << ": " << error;
    EXPECT_LE(m->triangles, ct::ModelBudget{}.maxTriangles) << name;
    EXPECT_LE(m->bones, ct::kMaxSkinBones) << name;
    auto it = uses.find(name);
    // A model without an entry in the table fails here, and an entry without a model fails the
    // count at the end, so the table and the folder have to match.
    ASSERT_NE(it, uses.end()) << name << " is shipped but nothing here says what the game uses of it";
    for (const char* n : it->second.nodes) EXPECT_GE(m->findNode(n), 0) << name << " lacks node " << n;
    for (const char* c : it->second.clips) EXPECT_TRUE(m->clip(c)) << name << " lacks clip " << c;
    // Rebuilt since its script or the shared library last changed (scripts/assets rebuilds it).
    auto extras = nlohmann::json::parse(m->extras.empty() ? "{}" : m->extras, nullptr, false);
    // The parse above does not throw; malformed text gives a value that is not an object and fails
    // here with the model's name.
    ASSERT_TRUE(extras.is_object() && extras.contains("source") && extras.contains("source_hash")) << name;
    const std::string script = extras["source"].get<std::string>();
    EXPECT_TRUE(fs::exists(repo / script)) << name << ": " << script;
    EXPECT_EQ(extras["source_hash"].get<std::string>(), sourceHash(repo, script))
        << name << " is older than " << script << " or assets/models/lib: run scripts/assets models";
  }
  EXPECT_EQ(seen, uses.size());
}

}  // namespace
