#include "platform/Retry.h"

#include <algorithm>

namespace rs::platform {

namespace {

bool Held(FileError error) { return error == FileError::SharingViolation; }
bool HeldOpen(const Opened& opened) { return !opened.file && Held(opened.error); }

// An open file whose reads and writes wait out a lock that another process has on a part of it.
class RetryingFile final : public File {
 public:
  RetryingFile(std::unique_ptr<File> inner, RetryingFileSystem& owner) : inner_(std::move(inner)), owner_(owner) {}

  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    // A refused read moves nothing, so the next try reads the same bytes.
    return owner_.Retry([&] { return inner_->read(buffer, size); },
                        [&](const std::optional<std::size_t>& got) { return !got && Held(inner_->lastError()); });
  }

  bool write(const char* data, std::size_t size) override {
    // In pieces the backend writes in one call, so a refused piece was not written in part.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    while (size > 0) {
      const std::size_t piece = std::min(size, kPiece);
      if (!owner_.Retry([&] { return inner_->write(data, piece); },
                        [&](bool ok) { return !ok && Held(inner_->lastError()); }))
        return false;
      data += piece;
      size -= piece;
    }
    return true;
  }

  bool flush() override { return inner_->flush(); }
  std::optional<std::uint64_t> size() override { return inner_->size(); }
  bool truncate(std::uint64_t length) override { return inner_->truncate(length); }
  bool close() override { return inner_->close(); }
  FileError lastError() const override { return inner_->lastError(); }

 private:
  std::unique_ptr<File> inner_;
  RetryingFileSystem& owner_;
};

}  // namespace

Opened RetryingFileSystem::Wrap(Opened opened) {
  if (opened.file) opened.file = std::make_unique<RetryingFile>(std::move(opened.file), *this);
  return opened;
}

Opened RetryingFileSystem::openRead(const std::string& path) {
  return Wrap(Retry([&] { return inner_.openRead(path); }, HeldOpen));
}

Opened RetryingFileSystem::openAppend(const std::string& path) {
  return Wrap(Retry([&] { return inner_.openAppend(path); }, HeldOpen));
}

Opened RetryingFileSystem::openWrite(const std::string& path) {
  return Wrap(Retry([&] { return inner_.openWrite(path); }, HeldOpen));
}

FileError RetryingFileSystem::rename(const std::string& from, const std::string& to) {
  return Retry([&] { return inner_.rename(from, to); }, Held);
}

FileError RetryingFileSystem::replace(const std::string& from, const std::string& to) {
  const auto busy = [&](FileError error) {
    if (Held(error)) return true;
    if (error != FileError::AccessDenied) return false;
    // Denied for good: a read-only file, or a folder in its place.
    const auto marks = inner_.attributes(to);
    return marks && (*marks & (attr::kReadOnly | attr::kDirectory)) == 0;
  };
  return Retry([&] { return inner_.replace(from, to); }, busy);
}

FileError RetryingFileSystem::link(const std::string& from, const std::string& to) {
  return Retry([&] { return inner_.link(from, to); }, Held);
}

FileError RetryingFileSystem::copy(const std::string& from, const std::string& to) {
  return Retry([&] { return inner_.copy(from, to); }, Held);
}

}  // namespace rs::platform
