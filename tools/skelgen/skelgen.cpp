// skelgen RECIPE_DIR ITEMS_JSON OUT_DIR: turns every RECIPE_DIR/NAME.txt into the skeleton data
// OUT_DIR/NAME.json that engine/skeleton reads. One statement a line (# starts a comment):
//
//   bone NAME [PARENT X Y ROTATION SCALEX SCALEY]      bones before their children; a root without PARENT
//   slot NAME BONE                                     slots in draw order
//   skin NAME SLOT SPRITE X Y ROTATION SCALEX SCALEY   SPRITE is a resource path
//   items PREFIX SLOT FOLDER X Y ROTATION SCALEX SCALEY
//                                                      one skin PREFIX + skinName per item of ITEMS_JSON,
//                                                      showing FOLDER/spriteName in SLOT
//   animation NAME SECONDS
//   key BONE TIME X Y ROTATION [SCALEX SCALEY]         offsets from the setup pose at TIME seconds
//
// Exits 1 when a recipe or the list is malformed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Numbers(std::istringstream& in, std::vector<float>& out, size_t count) {
    out.resize(count);
    for (float& v : out)
        if (!(in >> v)) return false;
    return true;
}

json Placement(const std::vector<float>& v) {
    return {{"x", v[0]}, {"y", v[1]}, {"rotation", v[2]}, {"scaleX", v[3]}, {"scaleY", v[4]}};
}

// The recipe as skeleton data; an empty string and `error` set when a line is malformed.
std::string Build(const std::string& text, const json& items, std::string& error) {
    json doc = {{"bones", json::array()}, {"slots", json::array()}, {"skins", json::object()}};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::string();
    };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        std::vector<float> v;
        if (word == "bone") {
            std::string name, parent;
            if (!(in >> name)) return fail("bone NAME");
            json bone = {{"name", name}};
            if (in >> parent) {
                if (!Numbers(in, v, 5)) return fail("bone NAME PARENT X Y ROTATION SCALEX SCALEY");
                bone.update(Placement(v));
                bone["parent"] = parent;
            }
            doc["bones"].push_back(bone);
        } else if (word == "slot") {
            std::string name, bone;
            if (!(in >> name >> bone)) return fail("slot NAME BONE");
            doc["slots"].push_back({{"name", name}, {"bone", bone}});
        } else if (word == "skin") {
            std::string name, slot, sprite;
            if (!(in >> name >> slot >> sprite) || !Numbers(in, v, 5))
                return fail("skin NAME SLOT SPRITE X Y ROTATION SCALEX SCALEY");
            json a = Placement(v);
            a["sprite"] = sprite;
            doc["skins"][name][slot] = a;
        } else if (word == "items") {
            std::string prefix, slot, folder;
            if (!(in >> prefix >> slot >> folder) || !Numbers(in, v, 5))
                return fail("items PREFIX SLOT FOLDER X Y ROTATION SCALEX SCALEY");
            for (const json& item : items) {
                const std::string skin = item.value("skinName", std::string());
                const std::string sprite = item.value("spriteName", std::string());
                if (skin.empty() || sprite.empty()) return fail("an item without skinName and spriteName");
                json a = Placement(v);
                a["sprite"] = folder + "/" + sprite;
                doc["skins"][prefix + skin][slot] = a;
            }
        } else if (word == "animation") {
            std::string name;
            float seconds = 0;
            if (!(in >> name >> seconds) || seconds <= 0) return fail("animation NAME SECONDS");
            doc["animation"] = {{"name", name}, {"duration", seconds}, {"bones", json::object()}};
        } else if (word == "key") {
            std::string bone;
            if (!doc.contains("animation")) return fail("key before animation");
            if (!(in >> bone) || !Numbers(in, v, 4))
                return fail("key BONE TIME X Y ROTATION [SCALEX SCALEY]");
            json key = {{"time", v[0]}, {"x", v[1]}, {"y", v[2]}, {"rotation", v[3]}};
            float sx = 0, sy = 0;
            if (in >> sx >> sy) key.update({{"scaleX", sx}, {"scaleY", sy}});
            doc["animation"]["bones"][bone].push_back(key);
        } else {
            return fail("unknown statement " + word);
        }
    }
    return doc.dump(1) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: skelgen RECIPE_DIR ITEMS_JSON OUT_DIR\n");
        return 2;
    }
    const fs::path recipes = argv[1], out = argv[3];
    const json list = json::parse(ReadAll(argv[2]), nullptr, false);
    if (!list.is_object() || !list.contains("items") || !list["items"].is_array()) {
        std::fprintf(stderr, "%s: not an object with an \"items\" list\n", argv[2]);
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    int errors = 0, written = 0;
    for (const auto& entry : fs::directory_iterator(recipes, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        std::string error;
        const std::string data = Build(ReadAll(entry.path()), list["items"], error);
        if (data.empty()) {
            std::fprintf(stderr, "%s: %s\n", entry.path().c_str(), error.c_str());
            ++errors;
            continue;
        }
        std::ofstream((out / entry.path().stem()).string() + ".json", std::ios::binary) << data;
        ++written;
    }
    std::printf("skelgen: %d skeletons in %s\n", written, out.c_str());
    return errors ? 1 : 0;
}
