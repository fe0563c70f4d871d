/*
 * Turns the authored descriptions of rooms and items into template files and design icons, and
 * keeps the copies on disk in step with them. Build reads and checks the sources and returns a map
 * from file path to file contents, without writing anything. Write and Differences both take that
 * map: one stores it and removes leftovers, the other reports where the disk departs from it.
 * Leftovers are recognised by the marker inside a file, so an unmarked file in the same folders is
 * not treated as one.
 */
#include "apps/furnish-content/ContentGenerator.h"

#include "apps/furnish-content/AuthoringReader.h"
#include "apps/furnish-content/DesignIconGenerator.h"
#include "apps/furnish-content/ItemGenerator.h"
#include "apps/furnish-content/JsonWriter.h"
#include "apps/furnish-content/RoomFittings.h"
#include "apps/furnish-content/RoomGenerator.h"
#include "engine/content/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace furnish {

namespace {
namespace fs = std::filesystem;

// Where generated files go, relative to the content root, and their kind.
struct GeneratedFolder {
    // Joined to the content root; it must match the folder Build puts such files in.
    const char* path;
    // Compared with fs::path::extension(), so the dot belongs to it.
    const char* extension;
};
// A new kind of output needs its folder here too, or its leftovers would go unnoticed by Write and
// Differences. The walk does not descend into subfolders.
constexpr GeneratedFolder GENERATED_FOLDERS[] = {
    {"templates/rooms", ".json"}, {"templates/items", ".json"}, {"pictures", ".png"}};

// The newline directly after the marker matters, because HoldsMarker compares the whole first
// line.
std::string WithMarker(const nlohmann::ordered_json& value) {
    return std::string(ContentGenerator::MARKER) + "\n" + JsonWriter::Write(value);
}

// Templates start with the marker line; pictures carry it in a text chunk.
bool HoldsMarker(const fs::path& path) {
    if (path.extension() == ".json") {
        std::ifstream stream(path, std::ios::binary);
        std::string line;
        return std::getline(stream, line) && line == ContentGenerator::MARKER;
    }
    // The text chunk is stored uncompressed, so the marker can be found by a plain search through
    // the PNG bytes.
    Result<std::string> bytes = ReadTextFile(path.string());
    return bytes && bytes.Value().find(ContentGenerator::MARKER) != std::string::npos;
}
} // namespace

ContentGenerator::ContentGenerator(std::string contentRoot) : _root(std::move(contentRoot)) {}

// Stops at the first fault and returns it, so a caller gets either the complete output or none of
// it.
Result<ContentGenerator::Output> ContentGenerator::Build() const {
    const fs::path authoring = fs::path(_root) / "authoring";
    const fs::path templates = fs::path(_root) / "templates";
    Output output;

    Result<AuthoringReader> rooms = AuthoringReader::Open((authoring / "rooms.json").string());
    if (!rooms) {
        return Failure{rooms.Error()};
    }
    RoomLayout layout;
    std::vector<RoomDescription> roomDescriptions;
    // Rooms are read before items because this fills in layout.cellSize, which reading and
    // generating the items need.
    if (Result<void> read = RoomGenerator::Read(rooms.Value(), layout, roomDescriptions); !read) {
        return Failure{read.Error()};
    }
    Result<AuthoringReader> items = AuthoringReader::Open((authoring / "items.json").string());
    if (!items) {
        return Failure{items.Error()};
    }
    std::vector<ItemDescription> itemDescriptions;
    if (Result<void> read = ItemGenerator::Read(items.Value(), layout.cellSize, itemDescriptions); !read) {
        return Failure{read.Error()};
    }
    for (const ItemDescription& item : itemDescriptions) {
        output[(templates / "items" / (item.name + ".json")).string()] =
            WithMarker(ItemGenerator::Generate(layout.cellSize, item));
    }

    // Fixtures may show an item's model, so the rooms are laid out once the items are known.
    if (Result<void> resolved =
            RoomFittings::ResolveItems(rooms.Value().File(), roomDescriptions, itemDescriptions);
        !resolved) {
        return Failure{resolved.Error()};
    }
    for (const RoomDescription& room : roomDescriptions) {
        output[(templates / "rooms" / (room.name + ".json")).string()] =
            WithMarker(RoomGenerator::Generate(layout, room));
    }

    Result<AuthoringReader> materials = AuthoringReader::Open((fs::path(_root) / "materials.json").string());
    if (!materials) {
        return Failure{materials.Error()};
    }
    Result<std::map<std::string, DesignIconGenerator::Rgb>> colors =
        DesignIconGenerator::ReadColors(materials.Value());
    if (!colors) {
        return Failure{colors.Error()};
    }
    for (const RoomDescription& room : roomDescriptions) {
        for (const RoomDesignDescription& design : room.designs) {
            const std::string site =
                fmt::format("{}: room {}: design {}", rooms.Value().File(), room.name, design.name);
            Result<std::string> icon = DesignIconGenerator::Generate(design, colors.Value(), site, MARKER);
            if (!icon) {
                return Failure{icon.Error()};
            }
            // The check below compares whole PNG files. An icon's bytes depend on its colours and
            // the marker, so two designs may name different materials and still share an icon if
            // the colours are equal.
            const std::string path = (fs::path(_root) / "pictures" / (design.icon + ".png")).string();
            // Two rooms may share an icon only when it shows the same colours.
            if (const auto taken = output.find(path);
                taken != output.end() && taken->second != icon.Value()) {
                return Failure{fmt::format("{}: icon '{}' is used by another room's design in other colours",
                                           site, design.icon)};
            }
            output[path] = std::move(icon.Value());
        }
    }
    return output;
}

// Finds the marked files in the generated folders, whether or not they are still described;
// callers compare the result with an Output to find the leftovers.
std::vector<std::string> ContentGenerator::GeneratedFilesOnDisk() const {
    std::vector<std::string> files;
    for (const GeneratedFolder& folder : GENERATED_FOLDERS) {
        const fs::path directory = fs::path(_root) / folder.path;
        // Stepping with an error code, so a folder that cannot be read ends the walk instead of throwing.
        std::error_code error;
        for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
            // An entry whose status cannot be read counts as no regular file and is passed over.
            std::error_code unreadable;
            if (it->is_regular_file(unreadable) && it->path().extension() == folder.extension &&
                HoldsMarker(it->path())) {
                files.push_back(it->path().string());
            }
        }
    }
    // Directory order is unspecified; sorting keeps the reports the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Writes everything first and removes leftovers afterwards. A failure returns at once: files
// written up to then stay, and leftovers not yet reached remain on disk.
Result<std::vector<std::string>> ContentGenerator::Write(const Output& output) const {
    std::vector<std::string> written;
    for (const auto& [path, text] : output) {
        std::error_code error;
        // The error code is not looked at here: if the folder could not be made, the stream fails
        // to open and the check below reports the path.
        fs::create_directories(fs::path(path).parent_path(), error);
        // Binary mode stores the bytes untouched, which the PNG files need and the exact
        // comparison in Differences relies on.
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream << text;
        if (!stream.good()) {
            return Failure{fmt::format("{}: cannot write the generated file", path)};
        }
        written.push_back(path);
    }
    for (const std::string& path : GeneratedFilesOnDisk()) {
        // Paths are compared as strings, so Build has to spell a path just as the directory walk
        // does, starting from the same root.
        if (output.count(path) == 0) {
            std::error_code error;
            if (!fs::remove(path, error)) {
                return Failure{
                    fmt::format("{}: cannot remove a generated file that is no longer described: {}", path,
                                error.message())};
            }
        }
    }
    return written;
}

// Lists the paths Write would change or remove. The first loop covers described files and the
// second those no longer described, so the two cannot report the same path.
std::vector<std::string> ContentGenerator::Differences(const Output& output) const {
    std::vector<std::string> differences;
    for (const auto& [path, text] : output) {
        Result<std::string> onDisk = ReadTextFile(path);
        // A file that is absent or cannot be read counts as different.
        if (!onDisk || onDisk.Value() != text) {
            differences.push_back(path);
        }
    }
    for (const std::string& path : GeneratedFilesOnDisk()) {
        if (output.count(path) == 0) {
            differences.push_back(path);
        }
    }
    return differences;
}

} // namespace furnish
