#include "support/FakeHostsLock.h"

#include <utility>

namespace rs::test {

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

std::unique_ptr<platform::HostsTurn> FakeHostsLock::take(const std::string& path,
                                                         const std::optional<platform::FileId>& id) {
  if (auto meanwhile = std::exchange(whileWaiting, nullptr)) meanwhile();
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
  ids.push_back(id);
  return std::make_unique<Turn>(held);
}

}  // namespace rs::test
