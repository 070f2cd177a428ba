// The names Add writes and Find IP asks for, on the real program: a web address refused, an
// international name in its ASCII form, twelve names on two lines, an earlier line named and
// opened in the editor, and the name a name server on loopback is asked for.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"
#include "Fixture.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace editor_ids = app::direct_edit_ids;

const std::string kBucher = "b\xfc" "cher.test";

class Names : public ProgramOnHostsFile {
 protected:
  void StartAndType(const std::string& bytes, const std::string& site, const std::string& ip) {
    Start(bytes);
    SetText(Item(main, ids::SiteAddressT), site);
    SetText(Item(main, ids::IPnumberT), ip);
  }
  HWND AddAndExpect(const std::string& title, const std::string& text, const std::vector<int>& buttons) {
    PostClick(Item(main, ids::ActionButton));
    HWND box = program->Dialog(title);
    const MessageBoxView view = ReadMessageBox(box);
    EXPECT_EQ(view.text, text);
    EXPECT_EQ(view.buttons, buttons);
    return box;
  }
  std::string Field(int id) { return Text(Item(main, id)); }
  bool FieldsEmpty() { return Field(ids::SiteAddressT).empty() && Field(ids::IPnumberT).empty(); }
};

TEST_F(Names, AWebAddressIsRefusedAndNothingWritten) {
  const std::string url = "https://www.example.com/page";
  StartAndType(kLocalhostHosts, url, "10.0.0.1");
  Answer(AddAndExpect(test::kAppTitle, test::WebAddressText(url, "www.example.com"), {IDOK}), IDOK);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  EXPECT_EQ(Bytes(hosts), kLocalhostHosts);
  EXPECT_EQ(Field(ids::SiteAddressT), url);
  EXPECT_EQ(Field(ids::IPnumberT), "10.0.0.1");
}

TEST_F(Names, AnInternationalNameIsAddedInItsAsciiFormAndTwelveNamesAsTwoLines) {
  std::string twelve;
  for (int i = 1; i <= 12; ++i) (twelve += 'n') += std::to_string(i) + ".test ";
  const struct {
    std::string site, written;
  } cases[] = {
      {kBucher, "10.0.0.1 xn--bcher-kva.test\r\n"},
      {twelve,
       "10.0.0.1 n1.test n2.test n3.test n4.test n5.test n6.test n7.test n8.test n9.test\r\n"
       "10.0.0.1 n10.test n11.test n12.test\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    StartAndType(kLocalhostHosts, c.site, "10.0.0.1");
    HWND box = AddAndExpect(test::kSiteAddedTitle, test::kSiteAdded, {IDOK});
    EXPECT_EQ(Bytes(hosts), kLocalhostHosts + c.written);
    // Until then the field keeps what was typed.
    EXPECT_EQ(Field(ids::SiteAddressT), c.site);
    Answer(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return FieldsEmpty(); }));
    EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main}) << "one box for the whole append";
    program.reset();
  }
}

TEST_F(Names, AnEarlierLineIsNamedAndYesOpensTheEditorOnItWithTheFieldsEmptied) {
  std::string file = "127.0.0.1 localhost\r\n";
  for (int i = 0; i < 500; ++i) file += "0.0.0.0 ads" + std::to_string(i) + ".example\r\n";
  file += "10.0.0.1 alpha.test\r\n";
  StartAndType(file, "ALPHA.test", "10.0.0.99");
  HWND box = AddAndExpect(test::kSiteAddedTitle, test::EarlierLineText(502, "10.0.0.1 alpha.test", "alpha.test"),
                          {IDYES, IDNO});
  EXPECT_EQ(Bytes(hosts), file + "10.0.0.99 ALPHA.test\r\n");
  Answer(box, IDYES);

  HWND editor = program->EditorWindow();
  ASSERT_TRUE(editor) << "the editor did not show";
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor});
  EXPECT_TRUE(WaitUntil([&] { return Text(Item(editor, editor_ids::Text1)) == "10.0.0.1 alpha.test"; }))
      << "edit field: \"" << Text(Item(editor, editor_ids::Text1)) << "\"";
  EXPECT_EQ(Shown(Item(editor, editor_ids::List1)).selected, 501);
  EXPECT_EQ(ItemCount(Item(editor, editor_ids::List1)), 503u);

  Click(Item(editor, editor_ids::Exit));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_TRUE(FieldsEmpty()) << "\"" << Field(ids::SiteAddressT) << "\", \"" << Field(ids::IPnumberT) << "\"";
}

// A name server on 127.0.0.1, where the test's resolver is pointed: it notes each name it is asked
// for and answers every A query with 127.0.0.53.
class LoopbackNameServer {
 public:
  LoopbackNameServer() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw Failure("WSAStartup failed");
    socket_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ == INVALID_SOCKET || ::bind(socket_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
      throw Failure("cannot serve names on 127.0.0.1:53: " + std::to_string(WSAGetLastError()));
    DWORD wait = 200;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackNameServer() {
    stop_ = true;
    thread_.join();
    closesocket(socket_);
    WSACleanup();
  }
  std::vector<std::string> Asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  void Serve() {
    char packet[512];
    while (!stop_) {
      sockaddr_in from{};
      int fromLength = sizeof from;
      const int got = recvfrom(socket_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (got < 12) continue;
      // The question: labels, each after its length, up to a zero; then its type and class.
      std::string name;
      int at = 12;
      while (at < got && packet[at] != 0) {
        const int length = static_cast<unsigned char>(packet[at]);
        if (!name.empty()) name += '.';
        name.append(packet + at + 1, std::min(length, got - at - 1));
        at += length + 1;
      }
      if (at + 5 > got) continue;
      const bool typeA = packet[at + 1] == 0 && packet[at + 2] == 1;
      const int questionEnd = at + 5;
      {
        std::lock_guard lock(mutex_);
        asked_.push_back(name);
      }
      std::string answer(packet, questionEnd);
      answer[2] = static_cast<char>(0x81);  // a response, recursion desired and available, no error
      answer[3] = static_cast<char>(0x80);
      answer[6] = 0;
      answer[7] = typeA ? 1 : 0;
      answer[8] = answer[9] = answer[10] = answer[11] = 0;
      if (typeA) {
        // The name by a pointer to the question, type A, class IN, 60 s, four bytes.
        const char record[] = {'\xc0', '\x0c', 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 53};
        answer.append(record, sizeof record);
      }
      sendto(socket_, answer.data(), static_cast<int>(answer.size()), 0, reinterpret_cast<sockaddr*>(&from),
             fromLength);
    }
  }

  SOCKET socket_ = INVALID_SOCKET;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> asked_;
};

TEST_F(Names, FindIpAsksTheNameServerForTheAsciiForm) {
  LoopbackNameServer server;
  Start();
  SetText(Item(main, ids::SiteAddressT), kBucher);
  PostClick(Item(main, ids::RodeVU));

  EXPECT_TRUE(WaitUntil([&] { return Field(ids::IPnumberT) == "127.0.0.53"; }, Millis(20000)))
      << "IP number: \"" << Field(ids::IPnumberT) << "\"";
  const auto asked = server.Asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "xn--bcher-kva.test");
  for (const auto& name : asked) EXPECT_EQ(name, "xn--bcher-kva.test");
  EXPECT_EQ(Field(ids::SiteAddressT), kBucher) << "the field keeps what was typed";
  // The probe to 127.0.0.53 is answered on loopback: no box.
  Sleep(1500);
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main});
}

}  // namespace
}  // namespace rs::e2e
