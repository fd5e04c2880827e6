// Resources: data assets by resource path from JSON content files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Resources.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// A minimal asset type. kAssetKind is compared with the "kind" of a content file, and FromJson
// turns one entry of its "assets" into an object that the caller owns.
struct Note : DataAsset {
  static constexpr std::string_view kAssetKind = "Note";
  std::string text;
  static std::unique_ptr<Note> FromJson(const nlohmann::json& entry, const AssetSource& source) {
    auto note = std::make_unique<Note>();
    // Error has to leave the function by throwing: the next line reads "name", which a const JSON
    // object must contain before it is indexed. "text" may be left out and is then empty.
    if (!entry.contains("name") || !entry["name"].is_string()) source.Error("\"name\" is missing");
    note->SetAssetName(entry["name"].get<std::string>());
    note->text = entry.value("text", "");
    return note;
  }
};

// A second kind that takes any entry and sets no name, for files whose kind is not the one asked
// for.
struct Other : DataAsset {
  static constexpr std::string_view kAssetKind = "Other";
  static std::unique_ptr<Other> FromJson(const nlohmann::json&, const AssetSource&) { return std::make_unique<Other>(); }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder for the test's own files, set as the root before anything is loaded, so the
    // resource paths below are relative to it.
    root_ = testing::MakeScratchDir("content");
    Resources::SetContentRoot(root_);
  }
  void TearDown() override { Resources::SetContentRoot({}); }

  // Writing to a path that exists replaces the file, which the tests on caching use to change
  // content behind the back of Resources.
  void Write(const fs::path& relative, const std::string& json) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << json;
  }
  // Builds the JSON of a Note file: a single name "a" gives one entry with the name "a" and the
  // text "t-a". Doubled braces are how fmt writes one brace. Names go in unescaped, so they must
  // not hold quotes or backslashes.
  static std::string Notes(std::initializer_list<const char*> names) {
    std::string list;
    for (const char* n : names) list += fmt::format("{}{{\"name\":\"{}\",\"text\":\"t-{}\"}}", list.empty() ? "" : ",", n, n);
    return fmt::format("{{\"kind\":\"Note\",\"assets\":[{}]}}", list);
  }

  fs::path root_;
};

TEST_F(ResourcesTest, PathsNameFilesAndFoldersIgnoringCase) {
  Write("notes/shelf_01.json", Notes({"b", "a"}));
  Write("notes/shelf_02.json", Notes({"c"}));
  // A file with another ending in the same folder. The count of three below shows that loading the
  // folder passes over it.
  Write("notes/readme.txt", "not content");

  auto shelf = Resources::LoadAll<Note>("Notes/Shelf_01");
  ASSERT_EQ(shelf.size(), 2u);
  EXPECT_EQ(shelf[0]->AssetName(), "b") << "file order is kept";
  EXPECT_EQ(shelf[1]->text, "t-a");

  auto all = Resources::LoadAll<Note>("NOTES");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]->AssetName(), "c") << "files in name order";

  // After the file's path comes the asset's name. The result is the same object that LoadAll gave,
  // not a second copy.
  EXPECT_EQ(Resources::Load<Note>("notes/shelf_01/a"), shelf[1]);
  EXPECT_EQ(Resources::Load<Note>("notes/shelf_02"), all[2]) << "a file with one asset";
  EXPECT_EQ(Resources::Load<Note>("notes/shelf_01/A"), nullptr) << "asset names are exact";
}

TEST_F(ResourcesTest, AssetsAreLoadedOnceAndChangesStayForTheRun) {
  Write("notes/shelf.json", Notes({"a"}));
  Note* first = Resources::Load<Note>("notes/shelf/a");
  ASSERT_NE(first, nullptr);
  first->text = "changed in memory";
  // The file now has two notes, so finding one below proves that the first load is still in use.
  Write("notes/shelf.json", Notes({"a", "b"}));  // the file on disk is not read again
  auto again = Resources::LoadAll<Note>("notes/shelf");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], first);
  EXPECT_EQ(again[0]->text, "changed in memory");
  // After this the next load goes to the disk again and finds both notes. The pointers from before
  // are not used any more.
  Resources::UnloadAll();
  EXPECT_EQ(Resources::LoadAll<Note>("notes/shelf").size(), 2u);
}

// Looking into a file's entries (the team list does) reads it for the later load too: changed
// on disk afterwards, the assets are the ones looked into; a file of another kind says so.
TEST_F(ResourcesTest, EntriesLookedIntoAreTheOnesLoaded) {
  Write("notes/shelf.json", Notes({"a", "b"}));
  Write("other/thing.json", R"({"kind":"Other","assets":[{}]})");
  std::vector<std::string> names;
  // This takes a path on disk, while the loads below take a resource path in other letter case.
  // Both must lead to the same file already read, or the changed content would be picked up.
  ASSERT_TRUE(Resources::ForEachEntry(root_ / "notes" / "shelf.json", "Note",
                                      [&](const nlohmann::json& e) { names.push_back(e["name"]); }));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  Write("notes/shelf.json", Notes({"c"}));
  Note* b = Resources::Load<Note>("Notes/Shelf/b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->text, "t-b");
  EXPECT_EQ(Resources::Load<Note>("Notes/Shelf/c"), nullptr);
  // A file of another kind gives false here and no exception, so a caller can look through mixed
  // files.
  EXPECT_FALSE(Resources::ForEachEntry(root_ / "other" / "thing.json", "Note", [](const nlohmann::json&) {}));
}

TEST_F(ResourcesTest, MissingPathsAndOtherKindsGiveNothingAndAreLoggedOnce) {
  Write("things/box.json", R"({"kind":"Other","assets":[{}]})");
  ScopedLogCapture capture;
  // The file is there and valid, but holds another kind, so the result is empty. The next line
  // loads it under its own kind.
  EXPECT_TRUE(Resources::LoadAll<Note>("things/box").empty());
  EXPECT_EQ(Resources::LoadAll<Other>("things/box").size(), 1u);
  EXPECT_TRUE(Resources::LoadAll<Note>("Puzzles/World_07").empty());
  // Asked a second time so that the count below can show one warning for two misses.
  EXPECT_TRUE(Resources::LoadAll<Note>("Puzzles/World_07").empty());
  EXPECT_EQ(Resources::Load<Note>("notes/../things/box"), nullptr) << "no way out of the content folder";
  EXPECT_EQ(capture.Count("Puzzles/World_07", LogLevel::Warning), 1);
}

TEST_F(ResourcesTest, BadContentNamesTheFileAndTheEntry) {
  // Entries are counted from 0, so "entry 1" is the second one. Two assets with one name in a file
  // are an error, since a path could not tell them apart.
  struct Case {
    const char* name;
    const char* json;
    const char* expected;  // part of the message besides the file name
  };
  const Case cases[] = {
      {"broken", R"({"kind":"Note","assets":[)", "not valid JSON"},
      {"shapeless", R"(["a","b"])", "\"kind\""},
      {"untyped", R"({"assets":[]})", "\"kind\""},
      {"entry", R"({"kind":"Note","assets":[{"name":"x"},{"text":"no name"}]})", "entry 1: \"name\" is missing"},
      {"notobject", R"({"kind":"Note","assets":[3]})", "entry 0: an asset is a JSON object"},
      {"twice", R"({"kind":"Note","assets":[{"name":"x"},{"name":"x"}]})", "entry 1: a second asset called \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a file name of its own, so nothing read for an earlier case can answer for
    // this one.
    Write(std::string("bad/") + c.name + ".json", c.json);
    try {
      Resources::LoadAll<Note>(std::string("bad/") + c.name);
      FAIL() << "no error";
    } catch (const ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.name + std::string(".json")), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace rb
