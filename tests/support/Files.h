// Real files in a fresh temporary folder, and a file system that fails any chosen step.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace rs::test {

// The file system of the machine the tests run on. Natively it also keeps the hidden and
// system marks the platform has no place for, honours the read-only mark even for root, can hold
// a file "open in another program", and removes what a symbolic link leads to, as Wine does when
// asked to delete the link's name.
class RealFiles final : public platform::FileSystem {
 public:
  RealFiles();
  ~RealFiles() override;
  platform::Opened openRead(const std::string& path) override;
  platform::Opened openAppend(const std::string& path) override;
  platform::Opened createNew(const std::string& path) override;
  platform::Opened openWrite(const std::string& path) override;
  platform::FileError rename(const std::string& from, const std::string& to) override;
  platform::FileError replace(const std::string& from, const std::string& to) override;
  platform::FileError remove(const std::string& path) override;
  platform::FileError link(const std::string& from, const std::string& to) override;
  platform::FileError copy(const std::string& from, const std::string& to) override;
  std::optional<std::uint32_t> attributes(const std::string& path) override;
  platform::FileError setAttributes(const std::string& path, std::uint32_t attributes) override;
  std::optional<platform::FileStat> stat(const std::string& path, platform::FileError* error = nullptr) override;
  std::optional<std::string> finalPath(const std::string& path) override;
  std::optional<std::string> security(const std::string& path) override;
  platform::FileError copySecurity(const std::string& from, const std::string& to) override;
  std::optional<std::string> ownFolder() override;
  // Natively, the mode of `from` (as Windows gives the access list); under Wine, the backend's.
  platform::FileError limitAccess(const std::string& from, const std::string& to) override;
  // Natively, copySecurity() gives the mode, owner and group, as Windows gives an access list; off,
  // it gives nothing, as Wine gives a mode that never reads back as the old one's.
  bool copiesSecurity = false;
  // Natively, link() fails as on a file system without links, so copy() makes the backups.
  bool noLinks = false;
  // Names whose replace is refused as a mount point's is.
  std::set<std::string> mountPoints;
  // Folders (paths ending in their separator) that refuse new files, as one the user may not
  // write to does even for root.
  std::set<std::string> closedFolders;
  // The folder ownFolder() gives; none while empty.
  std::string ownFolderPath;

  // Until unlock, every open, rename, replace and removal of `path` fails with a sharing violation.
  void lock(const std::string& path);
  void unlock(const std::string& path);

 private:
  std::unique_ptr<platform::FileSystem> inner_;  // the real backend on Windows
  std::map<std::string, std::uint32_t> marks_;   // hidden and system marks, natively, by the path with / only
  std::set<std::string> locked_;
  std::vector<std::shared_ptr<void>> holders_;   // handles held without sharing, on Windows
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the folder, in the form the program's paths take.
  std::string file(const std::string& name) const;
  // Every name in the folder, sorted.
  std::vector<std::string> list() const;

 private:
  std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
void MakeDir(const std::string& path);
// A symbolic link at `at` to `target`, which need not exist. Under Wine a Unix link, made by the
// system's ln, which is what a user's or a package's link there is; throws when none could be made.
void MakeLink(const std::string& target, const std::string& at);
// Removes the link at `path` itself, never what it leads to.
void RemoveLink(const std::string& path);
// Whether `path` is a symbolic link itself, as the file system under it (Unix, under Wine) has it.
bool IsLink(const std::string& path);
// Sets the Unix mode of the file (under Wine, of the Unix file), and tells it.
void SetMode(const std::string& path, const std::string& octal);
bool HasMode(const std::string& path, const std::string& octal);
// Whether the Unix mode of the file lets others, neither its owner nor its group, read it.
bool OthersMayRead(const std::string& path);

// Wraps another file system and fails one chosen step, or holds it as another program would;
// records every step it passes on.
class FaultyFiles final : public platform::FileSystem {
 public:
  enum class Op {
    OpenRead, OpenAppend, CreateNew, OpenWrite, Read, Write, Flush, Size, Truncate, Close,
    Rename, Replace, Remove, Attributes, SetAttributes, Link, Copy, Stat, FinalPath, Security, CopySecurity,
    OwnFolder, LimitAccess,
  };
  struct Step {
    Op op;
    std::string path;  // the file it works on: a rename's or replace's target, a link's or copy's source
  };
  explicit FaultyFiles(platform::FileSystem& inner) : inner_(inner) {}

  platform::Opened openRead(const std::string& path) override;
  platform::Opened openAppend(const std::string& path) override;
  platform::Opened createNew(const std::string& path) override;
  platform::Opened openWrite(const std::string& path) override;
  platform::FileError rename(const std::string& from, const std::string& to) override;
  platform::FileError replace(const std::string& from, const std::string& to) override;
  platform::FileError remove(const std::string& path) override;
  platform::FileError link(const std::string& from, const std::string& to) override;
  platform::FileError copy(const std::string& from, const std::string& to) override;
  std::optional<std::uint32_t> attributes(const std::string& path) override;
  platform::FileError setAttributes(const std::string& path, std::uint32_t attributes) override;
  std::optional<platform::FileStat> stat(const std::string& path, platform::FileError* error = nullptr) override;
  std::optional<std::string> finalPath(const std::string& path) override;
  std::optional<std::string> security(const std::string& path) override;
  platform::FileError copySecurity(const std::string& from, const std::string& to) override;
  std::optional<std::string> ownFolder() override;
  platform::FileError limitAccess(const std::string& from, const std::string& to) override;

  // Steps a hold can refuse: those that open the file, read or write it, or give it a new name.
  static bool Holdable(Op op);

  // Fails the step with this index (0-based, counted over every step); -1 fails nothing.
  int failAt = -1;
  // Fails every occurrence of this step instead, when set.
  std::optional<Op> failEvery;
  // What a failed open reports.
  platform::FileError openError = platform::FileError::Other;
  // What a failed rename, replace, link or copy reports.
  platform::FileError stepError = platform::FileError::Other;
  // Above 0, step failAt is held instead, when a hold can refuse it: that many tries of it are
  // refused with holdError, and a write so refused takes no byte. The refused tries are no steps,
  // so the steps of a clean run keep their numbers.
  int holdTries = 0;
  platform::FileError holdError = platform::FileError::SharingViolation;
  // What every open file's size says instead of the truth, when set: a file still being written
  // says less than its reads give.
  std::optional<std::uint64_t> reportedSize;
  std::vector<Op> log;
  // Where every step is also recorded, when set: a record that outlives this file system.
  std::vector<Step>* alsoLogTo = nullptr;
  // Called with every step before it is passed on, when set: what a test notes of the moment.
  std::function<void(const Step&)> onStep;
  // Called right after a replace has put the new file in place, when set: what another program
  // does at that very moment.
  std::function<void(const Step&)> afterReplace;

  // Records the step, unless a hold refuses this try of it, and tells whether it fails.
  bool shouldFail(Op op, const std::string& path);
  // What the step shouldFail failed answers: `fault`, or holdError when it was held.
  platform::FileError failure(platform::FileError fault = platform::FileError::Other) const {
    return held_ ? holdError : fault;
  }
  bool held() const { return held_; }

 private:
  platform::Opened wrap(platform::Opened opened, const std::string& path);
  platform::FileSystem& inner_;
  std::optional<Step> holding_;  // the step being held
  int refused_ = 0;              // its tries refused so far
  bool held_ = false;            // the last step that failed was held
};

const char* ToString(FaultyFiles::Op op);

}  // namespace rs::test
