/*
 * Keeps the tiles of baked navigation meshes under a 64-bit key, in a short list in memory and,
 * when a folder is given, in one file per key. Find tries memory first and then the file, putting
 * what it read into memory; Store replaces both copies. The list runs from most to least recently
 * used and drops its last entry beyond kKept. Read checks a file's marks, key and closing hash
 * before it takes the tiles, and a refused file counts as a miss with a warning.
 */
#include "platform/nav/internal/NavBakeCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/core/Debug.h"

namespace engine {

namespace {

// The file: magic, format, key, tile grid, then each tile's size and bytes, then the hash of
// everything before it.
constexpr char kMagic[8] = {'M', 'I', 'S', 'N', 'A', 'V', 'B', 'K'};
// Raise this when the layout changes, so that Read refuses older files instead of misreading them.
constexpr std::uint32_t kFormat = 1;

// Appends the value's bytes as they lie in memory, so Take must read back the same type in the
// same order.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Reads a value at `at`, moving on; false when the data ends first.
template <class T>
bool Take(const std::vector<unsigned char>& in, std::size_t& at, T& v) {
    if (in.size() - at < sizeof v) return false;
    // Copied out because a value can start at any offset, whatever alignment its type needs.
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

std::string Hex(std::uint64_t key) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(key));
    return buf;
}

}  // namespace

// Bytes fed in several calls give the same result as in one call. Read and Write also use this for
// the file's closing hash.
void NavBakeKey::Add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

NavBakeCache::NavBakeCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path NavBakeCache::FileOf(std::uint64_t key) const {
    return folder_.empty() ? std::filesystem::path{} : folder_ / (Hex(key) + ".navbake");
}

// The pointer leads into the list, so use it before the next call that changes the cache. Null
// means the caller has to bake.
const NavBakeTiles* NavBakeCache::Find(std::uint64_t key) {
    for (auto it = memory_.begin(); it != memory_.end(); ++it) {
        if (it->key != key) continue;
        if (it != memory_.begin()) {
            // Moved out first, since erasing destroys the entry in the list.
            Entry e = std::move(*it);
            memory_.erase(it);
            memory_.push_front(std::move(e));
        }
        return &memory_.front().tiles;
    }
    NavBakeTiles read;
    if (folder_.empty() || !Read(key, read)) return nullptr;
    memory_.push_front({key, std::move(read)});
    if (memory_.size() > kKept) memory_.pop_back();
    return &memory_.front().tiles;
}

void NavBakeCache::Store(std::uint64_t key, NavBakeTiles tiles) {
    // Clears the old copies first, so a key is never listed twice and a failed write does not
    // leave the earlier bake to be found.
    Drop(key);
    // Written before the next line moves the tiles away.
    if (!folder_.empty()) Write(key, tiles);
    memory_.push_front({key, std::move(tiles)});
    if (memory_.size() > kKept) memory_.pop_back();
}

void NavBakeCache::Drop(std::uint64_t key) {
    std::erase_if(memory_, [key](const Entry& e) { return e.key == key; });
    if (folder_.empty()) return;
    std::error_code ec;
    // The error is ignored: a file that was never there is the usual case.
    std::filesystem::remove(FileOf(key), ec);
}

bool NavBakeCache::Read(std::uint64_t key, NavBakeTiles& out) const {
    const std::filesystem::path file = FileOf(key);
    std::error_code ec;
    // A missing file is an ordinary miss and gives no warning.
    if (!std::filesystem::exists(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto refuse = [&file](const std::string& why) {
        Debug::LogWarning("NavMesh: cached bake " + file.string() + " ignored (" + why + "); baking afresh");
        return false;
    };
    if (!in.eof() && in.fail()) return refuse("it could not be read");
    std::size_t at = 0;
    char magic[sizeof kMagic];
    std::uint32_t format = 0;
    std::uint64_t storedKey = 0, storedHash = 0;
    if (!Take(data, at, magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return refuse("not a bake file");
    if (!Take(data, at, format) || format != kFormat) return refuse("another format");
    // The key is stored inside as well, so a file renamed to another key is refused.
    if (!Take(data, at, storedKey) || storedKey != key) return refuse("it holds another bake");
    // Makes sure the closing hash fits before the subtraction below. The header takes 8 + 4 + 8 =
    // 20 bytes, so at least 28 are needed.
    if (data.size() < at + sizeof storedHash) return refuse("it is cut short");
    std::memcpy(&storedHash, data.data() + data.size() - sizeof storedHash, sizeof storedHash);
    NavBakeKey check;
    // Covers everything but the hash itself, and comes before the grid and tile sizes are used.
    check.Add(data.data(), data.size() - sizeof storedHash);
    if (check.value() != storedHash) return refuse("it is damaged");
    std::int32_t tx = 0, tz = 0;
    // The limit bounds the resize below to 4096 * 4096 = 16,777,216 tiles. Zero is allowed and
    // gives an empty grid.
    if (!Take(data, at, tx) || !Take(data, at, tz) || tx < 0 || tz < 0 || tx > 4096 || tz > 4096)
        return refuse("a bad tile grid");
    NavBakeTiles tiles;
    tiles.tilesX = tx;
    tiles.tilesZ = tz;
    tiles.tiles.resize(static_cast<std::size_t>(tx) * static_cast<std::size_t>(tz));
    const std::size_t end = data.size() - sizeof storedHash;
    for (auto& tile : tiles.tiles) {
        std::uint32_t size = 0;
        if (!Take(data, at, size) || end - at < size) return refuse("it is cut short");
        tile.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    if (at != end) return refuse("trailing data");
    // Set only once the whole file has passed, so a refused file leaves the caller's tiles as they
    // were.
    out = std::move(tiles);
    return true;
}

void NavBakeCache::Write(std::uint64_t key, const NavBakeTiles& tiles) const {
    std::vector<unsigned char> data;
    data.insert(data.end(), std::begin(kMagic), std::end(kMagic));
    Put(data, kFormat);
    Put(data, key);
    Put(data, static_cast<std::int32_t>(tiles.tilesX));
    Put(data, static_cast<std::int32_t>(tiles.tilesZ));
    // The number of tiles is not written: Read works it out from the grid, 3 by 2 meaning 6, so
    // the list must hold exactly that many.
    for (const auto& tile : tiles.tiles) {
        Put(data, static_cast<std::uint32_t>(tile.size()));
        data.insert(data.end(), tile.begin(), tile.end());
    }
    NavBakeKey hash;
    hash.Add(data.data(), data.size());
    // The hash is taken before it is appended, so it does not cover itself.
    Put(data, hash.value());

    std::error_code ec;
    // A failure here is not checked; without the folder, opening the file below fails and gives
    // the warning.
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = FileOf(key);
    std::filesystem::path temp = file;
    // With this ending the pruning below, which looks for ".navbake", passes the unfinished file
    // by.
    temp += ".part";
    {
        // The block closes the stream before the rename, so buffered bytes go out first.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out) {
            Debug::LogWarning("NavMesh: could not write the bake cache " + temp.string() +
                              "; the next run bakes again");
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // Renamed into place whole, so a reader never meets half a file.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Debug::LogWarning("NavMesh: could not write the bake cache " + file.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return;
    }
    // Only the newest bakes stay: a house edited many times leaves no trail.
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.path().extension() == ".navbake") files.emplace_back(entry.last_write_time(ec), entry.path());
    if (files.size() <= kKept) return;
    // Newest first by write time. Reading a file does not renew its time, so a bake often used but
    // written long ago can still go.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The file just written is kept even when its time sorts it late, as with equal times, so
    // kKept + 1 files can remain.
    for (std::size_t i = kKept; i < files.size(); ++i)
        if (files[i].second != file) std::filesystem::remove(files[i].second, ec);
}

}  // namespace engine
