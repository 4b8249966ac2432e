// Internal to the navigation sources: baked navigation tiles kept by what they were baked from,
// so a scene whose static geometry, areas, holes and bake settings are unchanged is not baked
// again. Bakes are kept in memory for the engine's run and, when the engine has a data folder,
// in its "navmesh" folder, one file per bake named by its key. A file that does not read back
// whole, or holds another key, is ignored with a warning (and replaced by the next bake).
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/nav/internal/NavBakeCache.h is internal to the engine"
#endif

#include <cstdint>
#include <deque>
#include <filesystem>
#include <vector>

namespace engine {

// The Detour data of every tile of one bake, row by row (z, then x); an empty entry is a tile
// without polygons.
struct NavBakeTiles {
    int tilesX = 0, tilesZ = 0;
    std::vector<std::vector<unsigned char>> tiles;
};

// A 64-bit FNV-1a hash, fed piece by piece: the key of a bake.
class NavBakeKey {
public:
    void Add(const void* data, std::size_t bytes);
    template <class T>
    void AddValue(const T& v) {
        Add(&v, sizeof v);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

class NavBakeCache {
public:
    // Bakes kept in memory, and files kept in the folder.
    static constexpr std::size_t kKept = 8;

    // `folder` empty: memory only.
    explicit NavBakeCache(std::filesystem::path folder = {});

    // The bake with this key, from memory or else from the folder; null when there is none.
    const NavBakeTiles* Find(std::uint64_t key);
    // Keeps a bake (in memory, and in the folder when there is one; a failed write is a warning).
    void Store(std::uint64_t key, NavBakeTiles tiles);
    // Forgets a bake that turned out unusable (its file as well).
    void Drop(std::uint64_t key);
    // Forgets the bakes kept in memory (the files stay).
    void ForgetInMemory() { memory_.clear(); }

    std::filesystem::path FileOf(std::uint64_t key) const;

private:
    bool Read(std::uint64_t key, NavBakeTiles& out) const;
    void Write(std::uint64_t key, const NavBakeTiles& tiles) const;

    std::filesystem::path folder_;
    struct Entry {
        std::uint64_t key = 0;
        NavBakeTiles tiles;
    };
    std::deque<Entry> memory_;  // newest first
};

}  // namespace engine
