// A file system held in memory, so a fuzz run spends its time in the code under test and not in
// the kernel. Keeps the rules the hosts-file code relies on: createNew fails on a taken name,
// rename fails onto an existing name, replace swaps the contents in one step.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace rs::fuzz {

// Maps each path to a shared Entry and hands out handles that hold a share of that Entry, not its
// path. Opening, creating and appending go through one private open(), which settles missing and
// read-only files before it builds a handle. Renaming, replacing and removing change only the map,
// so a handle opened earlier goes on working on the Entry it was given. Contents, attributes and
// the write count live in the Entry, so a change through one handle shows at once to the others on
// it and to stat().
class MemoryFiles final : public platform::FileSystem {
 public:
  struct Entry {
    std::string bytes;
    std::uint32_t attributes = platform::attr::kArchive;
    std::uint64_t writes = 0;
  };

  // Reads come back in pieces no bigger than this, like a pipe or a slow disk would give them.
  std::size_t readLimit = static_cast<std::size_t>(-1);

  // Sets a file up directly, past the read-only check. A path already there gets a new Entry with
  // default attributes and a write count of 0; handles open on the old one keep the old bytes.
  void put(const std::string& path, std::string bytes) { entries_[path] = std::make_shared<Entry>(Entry{std::move(bytes)}); }
  // The pointer is borrowed: it holds only while the map or an open handle still shares the Entry.
  const Entry* get(const std::string& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : it->second.get();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
  }

  platform::Opened openRead(const std::string& path) override { return open(path, false, false, false); }
  platform::Opened openAppend(const std::string& path) override { return open(path, true, false, true); }
  platform::Opened createNew(const std::string& path) override {
    // Must come before open(), which empties whatever entry it finds when told to create.
    if (entries_.contains(path)) return {nullptr, platform::FileError::Exists};
    return open(path, true, true, false);
  }

  platform::Opened openWrite(const std::string& path) override {
    if (!entries_.contains(path)) return {nullptr, platform::FileError::NotFound};
    return open(path, true, false, false);
  }

  platform::FileError rename(const std::string& from, const std::string& to) override {
    if (!entries_.contains(from)) return platform::FileError::NotFound;
    if (entries_.contains(to)) return platform::FileError::AccessDenied;
    entries_[to] = std::move(entries_[from]);
    entries_.erase(from);
    return platform::FileError::None;
  }
  platform::FileError replace(const std::string& from, const std::string& to) override {
    if (!entries_.contains(from)) return platform::FileError::NotFound;
    if (auto it = entries_.find(to); it != entries_.end() && (it->second->attributes & platform::attr::kReadOnly))
      return platform::FileError::AccessDenied;
    // The whole Entry moves, so the target takes on the source's attributes, write count and
    // identity along with its bytes.
    entries_[to] = std::move(entries_[from]);
    entries_.erase(from);
    return platform::FileError::None;
  }
  platform::FileError remove(const std::string& path) override {
    return entries_.erase(path) ? platform::FileError::None : platform::FileError::NotFound;
  }
  std::optional<std::uint32_t> attributes(const std::string& path) override {
    auto it = entries_.find(path);
    if (it == entries_.end()) return std::nullopt;
    return it->second->attributes;
  }
  platform::FileError setAttributes(const std::string& path, std::uint32_t attributes) override {
    auto it = entries_.find(path);
    if (it == entries_.end()) return platform::FileError::NotFound;
    it->second->attributes = attributes;
    return platform::FileError::None;
  }
  std::optional<std::string> finalPath(const std::string& path) override {
    if (!entries_.contains(path)) return std::nullopt;
    return path;
  }
  // Each entry is its own file; a write moves its time on, so a stamp tells every change.
  std::optional<platform::FileStat> stat(const std::string& path, platform::FileError* error) override {
    auto it = entries_.find(path);
    if (it == entries_.end()) {
      if (error) *error = platform::FileError::NotFound;
      return std::nullopt;
    }
    platform::FileStat stat;
    // The Entry's address is the identity: it stays the same through writes and a rename, and
    // changes when replace() puts another Entry under the path.
    stat.id = {1, reinterpret_cast<std::uintptr_t>(it->second.get())};
    stat.size = it->second->bytes.size();
    stat.writeTime = it->second->writes;
    stat.attributes = it->second->attributes;
    if (error) *error = platform::FileError::None;
    return stat;
  }

 private:
  class OpenFile final : public platform::File {
   public:
    OpenFile(std::shared_ptr<Entry> entry, bool writable, std::size_t readLimit)
        : entry_(std::move(entry)), writable_(writable), readLimit_(readLimit) {}
    std::optional<std::size_t> read(char* buffer, std::size_t size) override {
      // A handle either reads or writes: one opened for writing refuses reads, and a closed one
      // refuses both.
      if (!entry_ || writable_) return std::nullopt;
      // The inner min keeps the subtraction from wrapping when another handle has cut the file
      // below this position. With 10 bytes and a limit of 4, large reads give 4, 4, 2 and then 0,
      // the end.
      const std::size_t n = std::min({size, readLimit_, entry_->bytes.size() - std::min(pos_, entry_->bytes.size())});
      if (n) std::memcpy(buffer, entry_->bytes.data() + pos_, n);
      pos_ += n;
      return n;
    }
    bool write(const char* data, std::size_t size) override {
      if (!entry_ || !writable_) return false;
      if (entry_->bytes.size() < pos_) entry_->bytes.resize(pos_);
      // Overwrites what lies under the new data and grows the file by the rest: 5 bytes written at
      // position 4 of a 6-byte file replace 2 and leave 9.
      entry_->bytes.replace(pos_, std::min(size, entry_->bytes.size() - pos_), data, size);
      ++entry_->writes;
      pos_ += size;
      return true;
    }
    bool flush() override { return entry_ != nullptr; }
    std::optional<std::uint64_t> size() override {
      if (!entry_) return std::nullopt;
      return entry_->bytes.size();
    }
    bool truncate(std::uint64_t length) override {
      if (!entry_ || !writable_) return false;
      entry_->bytes.resize(static_cast<std::size_t>(length));
      ++entry_->writes;
      // The next write through this handle starts at the new end.
      pos_ = static_cast<std::size_t>(length);
      return true;
    }
    bool close() override {
      entry_.reset();
      return true;
    }
    // Where an append starts; opening to append writes nothing, as on a disk.
    void toEnd() { pos_ = entry_->bytes.size(); }

   private:
    std::shared_ptr<Entry> entry_;
    bool writable_;
    std::size_t readLimit_;
    std::size_t pos_ = 0;
  };

  platform::Opened open(const std::string& path, bool writing, bool create, bool atEnd) {
    if (path.empty()) return {nullptr, platform::FileError::PathNotFound};
    auto it = entries_.find(path);
    if (it == entries_.end()) {
      // Appending to a missing file creates it empty, while plain reading and writing need it to
      // exist.
      if (!create && !atEnd) return {nullptr, platform::FileError::NotFound};
      it = entries_.emplace(path, std::make_shared<Entry>()).first;
    } else if (writing && (it->second->attributes & platform::attr::kReadOnly)) {
      return {nullptr, platform::FileError::AccessDenied};
    }
    if (create) {
      it->second->bytes.clear();
      ++it->second->writes;
    }
    // The limit is copied here, so changing readLimit later affects only files opened afterwards.
    auto file = std::make_unique<OpenFile>(it->second, writing, writing ? static_cast<std::size_t>(-1) : readLimit);
    if (atEnd) file->toEnd();
    return {std::move(file), platform::FileError::None};
  }
  std::map<std::string, std::shared_ptr<Entry>> entries_;
};

}  // namespace rs::fuzz
