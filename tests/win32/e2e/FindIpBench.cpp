// How much Find IP adds to the network's own time: the real program's Find IP on localhost against
// five plain echo round trips to 127.0.0.1, both measured in this run, interleaved. Run it in the
// loopback-only network namespace, as scripts/bench.sh does.
//
//   findip_bench.exe [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <vector>

#include "Driver.h"
#include "Goal.h"
#include "app/RavelstoneLayout.h"
#include "lookup/SiteLookup.h"
#include "platform/win32/Net.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
using Clock = std::chrono::steady_clock;

constexpr char kPayload[] = "abcdefghijklmnopqrstuvwabcdefghi";
constexpr std::uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 as its bytes stand in memory
constexpr double kGoalMs = 50;

double MillisOf(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The five requests exactly as Find IP sends them, on a handle of their own.
class PlainEchoes {
 public:
  PlainEchoes() : handle_(icmp_.IcmpCreateFile()) {
    if (handle_ == platform::kInvalidIcmpHandle) throw Failure("IcmpCreateFile failed");
    options_.info.Ttl = 255;
  }
  ~PlainEchoes() { icmp_.IcmpCloseHandle(handle_); }
  void FiveRoundTrips() {
    for (int i = 0; i < 5; ++i) {
      if (icmp_.IcmpSendEcho(handle_, kLoopback, kPayload, 32, &options_.info, &reply_, sizeof reply_, 2700) != 1)
        throw Failure("an echo to 127.0.0.1 got no reply");
    }
  }

 private:
  platform::win32::Win32Icmp icmp_;
  platform::IcmpHandle handle_;
  lookup::IpOptionsRecord options_;
  lookup::EchoReplyRecord reply_;
};

// The program's one setting, put back as it was when the run ends.
class SavedSetting {
 public:
  SavedSetting() : saved_(setting::Read()) {}
  ~SavedSetting() {
    try {
      if (saved_ && saved_->bytes.size() > 0) setting::Write(saved_->bytes.substr(0, saved_->bytes.find('\0')));
      else setting::Remove();
    } catch (const Failure&) {
    }
  }

 private:
  std::optional<setting::Value> saved_;
};

int Run(int runs) {
  SavedSetting saved;
  TempDir dir;
  setting::Write(dir.File("hosts", "127.0.0.1 localhost\r\n"));
  Program program(dir.path());
  HWND main = program.MainWindow();
  HWND findIp = Item(main, ids::RodeVU), clear = Item(main, ids::Clear);
  HWND site = Item(main, ids::SiteAddressT), ip = Item(main, ids::IPnumberT);
  PlainEchoes plain;

  // A sent click returns once the command has run to its end, so it times the whole of Find IP.
  const auto findIpOnce = [&] {
    SetText(site, "localhost");
    SetText(ip, "");
    const double ms = MillisOf([&] { Click(findIp); });
    if (Text(ip) != "127.0.0.1") throw Failure("Find IP gave \"" + Text(ip) + "\" for localhost");
    if (program.VisibleWindows() != std::vector<HWND>{main}) throw Failure("Find IP on localhost showed a box");
    return ms;
  };
  // First runs load icmp.dll and wake Wine's network service; they are not counted.
  findIpOnce();
  plain.FiveRoundTrips();

  std::vector<double> findIpMs, plainMs, clickMs;
  for (int i = 0; i < runs; ++i) {
    findIpMs.push_back(findIpOnce());
    plainMs.push_back(MillisOf([&] { plain.FiveRoundTrips(); }));
    clickMs.push_back(MillisOf([&] { Click(clear); }));
  }
  const double f = Median(findIpMs), p = Median(plainMs), c = Median(clickMs);
  std::printf("Find IP on localhost (median of %d):        %8.2f ms\n", runs, f);
  std::printf("five plain echo round trips to 127.0.0.1:   %8.2f ms\n", p);
  std::printf("difference:                                 %8.2f ms\n", f - p);
  std::printf("  of which a click from outside costs about %8.2f ms (Clear, for scale)\n", c);
  return bench::GoalAtMost("Find IP on localhost less 5 plain round trips", f - p, kGoalMs, "ms",
                           "round trips " + bench::Figure(p, "ms"))
             ? 0
             : 1;
}

}  // namespace
}  // namespace rs::e2e

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  try {
    return rs::e2e::Run(runs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "findip_bench: %s\n", e.what());
    return 2;
  }
}
