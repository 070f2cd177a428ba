#include "support/HeldFiles.h"

namespace rs::test {

using platform::FileError;
using platform::Opened;

std::chrono::milliseconds FakeSleeper::total() const {
  std::chrono::milliseconds sum{0};
  for (const auto w : waits) sum += w;
  return sum;
}

namespace {
class Turn final : public platform::HostsTurn {
 public:
  explicit Turn(int& held) : held_(held) { ++held_; }
  ~Turn() override { --held_; }

 private:
  int& held_;
};
}  // namespace

std::unique_ptr<platform::HostsTurn> FakeHostsLock::take(const std::string& path) {
  switch (other) {
    case Other::Keeps: ++refused; return nullptr;
    case Other::WasKilled:
      ++takenOver;
      other = Other::None;  // ours from now on
      break;
    case Other::Releases: other = Other::None; break;
    case Other::None: break;
  }
  taken.push_back(path);
  return std::make_unique<Turn>(held);
}

namespace {
class HeldFile final : public platform::File {
 public:
  HeldFile(std::unique_ptr<platform::File> inner, HeldFiles& owner, std::string path)
      : inner_(std::move(inner)), owner_(owner), path_(std::move(path)) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    if ((refused_ = owner_.Refuse(HeldFiles::Op::Read, path_))) return std::nullopt;
    return inner_->read(buffer, size);
  }
  bool write(const char* data, std::size_t size) override {
    if ((refused_ = owner_.Refuse(HeldFiles::Op::Write, path_))) return false;  // a locked range takes no byte
    return inner_->write(data, size);
  }
  bool flush() override {
    owner_.Refuse(HeldFiles::Op::Flush, path_);
    return inner_->flush();
  }
  std::optional<std::uint64_t> size() override {
    owner_.Refuse(HeldFiles::Op::Size, path_);
    return inner_->size();
  }
  bool truncate(std::uint64_t length) override {
    owner_.Refuse(HeldFiles::Op::Truncate, path_);
    return inner_->truncate(length);
  }
  bool close() override {
    owner_.Refuse(HeldFiles::Op::Close, path_);
    return inner_->close();
  }
  FileError lastError() const override { return refused_ ? FileError::SharingViolation : inner_->lastError(); }

 private:
  std::unique_ptr<platform::File> inner_;
  HeldFiles& owner_;
  std::string path_;
  bool refused_ = false;
};
}  // namespace

bool HeldFiles::Holdable(Op op) {
  switch (op) {
    case Op::OpenRead:
    case Op::OpenAppend:
    case Op::CreateTruncate:
    case Op::Read:
    case Op::Write:
    case Op::Rename:
    case Op::Replace:
    case Op::Link:
    case Op::Copy: return true;
    default: return false;
  }
}

bool HeldFiles::Refuse(Op op, const std::string& path) {
  // Once refused, the step's tries stay refused whatever the retry does between them.
  const bool theStep = holding_ ? holding_->first == op && holding_->second == path
                                : static_cast<int>(log.size()) == holdAt && Holdable(op);
  if (theStep && refusals < attempts) {
    holding_.emplace(op, path);
    ++refusals;
    return true;
  }
  log.push_back({op, path, turns && turns->held > 0});
  return false;
}

namespace {
Opened Refused() { return {nullptr, FileError::SharingViolation}; }
}  // namespace

Opened HeldFiles::Wrap(Opened opened, const std::string& path) {
  if (opened.file) opened.file = std::make_unique<HeldFile>(std::move(opened.file), *this, path);
  return opened;
}

Opened HeldFiles::openRead(const std::string& path) {
  if (Refuse(Op::OpenRead, path)) return Refused();
  return Wrap(inner_.openRead(path), path);
}
Opened HeldFiles::openAppend(const std::string& path) {
  if (Refuse(Op::OpenAppend, path)) return Refused();
  return Wrap(inner_.openAppend(path), path);
}
Opened HeldFiles::createNew(const std::string& path) {
  Refuse(Op::CreateNew, path);
  return Wrap(inner_.createNew(path), path);
}
Opened HeldFiles::createTruncate(const std::string& path) {
  if (Refuse(Op::CreateTruncate, path)) return Refused();
  return Wrap(inner_.createTruncate(path), path);
}
FileError HeldFiles::rename(const std::string& from, const std::string& to) {
  if (Refuse(Op::Rename, to)) return FileError::SharingViolation;
  return inner_.rename(from, to);
}
FileError HeldFiles::replace(const std::string& from, const std::string& to) {
  if (Refuse(Op::Replace, to)) return replaceError;
  return inner_.replace(from, to);
}
FileError HeldFiles::remove(const std::string& path) {
  Refuse(Op::Remove, path);
  return inner_.remove(path);
}
FileError HeldFiles::link(const std::string& from, const std::string& to) {
  if (Refuse(Op::Link, from)) return FileError::SharingViolation;
  return inner_.link(from, to);
}
FileError HeldFiles::copy(const std::string& from, const std::string& to) {
  if (Refuse(Op::Copy, from)) return FileError::SharingViolation;
  return inner_.copy(from, to);
}
std::optional<std::uint32_t> HeldFiles::attributes(const std::string& path) {
  Refuse(Op::Attributes, path);
  return inner_.attributes(path);
}
FileError HeldFiles::setAttributes(const std::string& path, std::uint32_t attributes) {
  Refuse(Op::SetAttributes, path);
  return inner_.setAttributes(path, attributes);
}

}  // namespace rs::test
