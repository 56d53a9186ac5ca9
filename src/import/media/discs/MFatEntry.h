#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One entry of a FAT directory, with where its clusters lie on the device.
struct MFatEntry {
    bool isDirectory = false;
    /// In bytes, as the directory entry gives it.
    uint32_t size = 0;
    /// Bytes per sector times sectors per cluster.
    uint32_t clusterSize = 0;
    /// The 8.3 name as "BASE.EXT", or "BASE" without an extension.
    std::string name;
    /// The first device block of each cluster, in chain order.
    std::vector<int64_t> blocks;
    /// For a sub-directory: its entries.
    std::vector<MFatEntry> children;
};
