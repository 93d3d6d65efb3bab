#pragma once

#include <cstdint>
#include <span>
#include <string>

// Files that hold one record of a fixed size, raw and without a header (the
// fingerprints and the filter settings).

// Fills `bytes` from the file at `path`. False, with `bytes` unchanged,
// unless the file is a regular file of exactly bytes.size() bytes that
// reads in full.
bool ReadFixedSizeFile(const std::string& path, std::span<std::uint8_t> bytes);

// Replaces the file at `path` with `bytes`. They go to a new temporary file
// beside it, made durable, that then takes the name: an existing file
// survives a failed save, and nothing already at the temporary name is
// followed or overwritten. False when the file could not be written.
bool WriteFixedSizeFile(const std::string& path, std::span<const std::uint8_t> bytes);
