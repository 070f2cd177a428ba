// A form's controls as typed objects: taken from its window once, as it is made, and gone with it;
// a control its layout lacks stops the load there, before any handler runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app/Form.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/FakeDialogs.h"
#include "support/FakeWindows.h"

namespace rs {
namespace {

namespace id = app::ravelstone_ids;

// The controls a form asks for, and how often it was made.
template <int FieldId>
struct Fields {
  explicit Fields(platform::NativeWindow& window) : field(window.textField(FieldId)) { ++made; }
  platform::TextField& field;
  static inline int made = 0;
};

template <int FieldId>
class TestForm final : public app::FormWith<Fields<FieldId>> {
 public:
  explicit TestForm(app::Application& app, const platform::WindowSpec& spec = app::RavelstoneLayout())
      : app::FormWith<Fields<FieldId>>(app, spec) {}
  platform::TextField& Field() { return this->Controls().field; }
  int loads = 0, activations = 0;
  std::function<void()> onCommand;

 private:
  void Form_Load() override { ++loads; }
  void OnCommand(int) override {
    if (onCommand) onCommand();
  }
  void OnActivate() override { ++activations; }
};

class FormControls : public ::testing::Test {
 protected:
  test::FakeWindowSystem windows;
  test::ScriptedMessageBox box;
  app::Application application{windows, box};
};

TEST_F(FormControls, AreTakenOnceAsTheWindowIsMadeAndAgainWithTheNextWindow) {
  TestForm<id::SiteAddressT> form(application);
  // Reaching a control loads the window.
  form.Field().setText("typed");
  ASSERT_TRUE(form.Loaded());
  EXPECT_EQ(windows.get(app::RavelstoneLayout()).text(id::SiteAddressT), "typed");
  form.Field().text();
  EXPECT_EQ(Fields<id::SiteAddressT>::made, 1);
  EXPECT_EQ(form.loads, 1);
  form.Unload();
  EXPECT_EQ(form.Field().text(), "") << "a new window, new controls";
  EXPECT_EQ(Fields<id::SiteAddressT>::made, 2);
}

TEST_F(FormControls, OneTheLayoutLacksOrHasOfAnotherKindStopsTheLoadAndLeavesNoWindow) {
  TestForm<id::Clear> button(application);  // a button, not a field
  EXPECT_THROW(button.Load(), std::invalid_argument);
  TestForm<999> missing(application);
  EXPECT_THROW(missing.Load(), std::invalid_argument);
  for (const app::Form* form : {static_cast<const app::Form*>(&button), static_cast<const app::Form*>(&missing)})
    EXPECT_FALSE(form->Loaded());
  EXPECT_EQ(button.loads + missing.loads, 0) << "no load handler ran";
  EXPECT_EQ(windows.find(app::RavelstoneLayout()), nullptr) << "the window made went again";
  EXPECT_FALSE(windows.ended) << "nothing was loaded, so nothing ended";
}

// Windows whose going hands the activation on to another window, as the system does when the
// active window is destroyed: the fakes' windows, each run `onGone` as it goes.
class HandingOnWindows final : public platform::WindowSystem {
 public:
  std::unique_ptr<platform::NativeWindow> create(const platform::WindowSpec& spec,
                                                 platform::WindowEvents& events) override {
    return std::make_unique<Window>(*this, fakes.create(spec, events));
  }
  void processPendingEvents() override {}
  void endProgram() override { fakes.endProgram(); }

  test::FakeWindowSystem fakes;
  std::function<void()> onGone;
  bool canReset = true;

 private:
  class Window final : public platform::NativeWindow {
   public:
    Window(HandingOnWindows& system, std::unique_ptr<platform::NativeWindow> fake)
        : system_(system), fake_(std::move(fake)) {}
    ~Window() override {
      fake_.reset();
      if (system_.onGone) system_.onGone();
    }
    void show() override { fake_->show(); }
    void hide() override { fake_->hide(); }
    bool visible() const override { return fake_->visible(); }
    void setCaption(std::string_view text) override { fake_->setCaption(text); }
    std::string caption() const override { return fake_->caption(); }
    platform::TextField& textField(int id) override { return fake_->textField(id); }
    platform::Label& label(int id) override { return fake_->label(id); }
    platform::Button& button(int id) override { return fake_->button(id); }
    platform::ListBox& listBox(int id) override { return fake_->listBox(id); }
    void startTimer(std::chrono::milliseconds period) override { fake_->startTimer(period); }
    void openFind(std::string_view text, bool matchCase, bool down) override { fake_->openFind(text, matchCase, down); }
    std::optional<int> popupMenu(std::span<const platform::PopupItem> items) override {
      return fake_->popupMenu(items);
    }
    std::uintptr_t handle() const override { return fake_->handle(); }
    bool reset() override { return system_.canReset && fake_->reset(); }

   private:
    HandingOnWindows& system_;
    std::unique_ptr<platform::NativeWindow> fake_;
  };
};

// A handler unloads its window; as the window goes after the handler, the other window becomes
// the active one and its event runs a handler of its own: each window goes once.
TEST(FormWindows, AWindowUnloadedInAHandlerGoesOnceWhenItsGoingActivatesAnother) {
  HandingOnWindows windows;
  test::ScriptedMessageBox box;
  app::Application application(windows, box);
  TestForm<id::SiteAddressT> first(application);
  TestForm<app::direct_edit_ids::Text1> second(application, app::DirectEditLayout());
  first.Show();
  second.Show();
  windows.onGone = [&] {
    if (auto* other = windows.fakes.find(app::DirectEditLayout())) other->activate();
  };
  first.onCommand = [&] { first.Unload(); };
  windows.fakes.get(app::RavelstoneLayout()).click(id::Clear);
  EXPECT_FALSE(first.Loaded());
  EXPECT_EQ(second.activations, 1);
  EXPECT_EQ(windows.fakes.find(app::RavelstoneLayout()), nullptr);
  windows.onGone = nullptr;
}

// Unloaded and loaded again by one handler, as Edit file does to the main window, a form takes its
// window back as new; never another form's, never once the handler is done, and a window that
// cannot be made as new goes, and a new one is made.
TEST(FormWindows, AFormLoadedAgainInTheHandlerThatUnloadedItTakesItsWindowBackAsNew) {
  for (const bool canReset : {true, false}) {
    SCOPED_TRACE(canReset ? "reset" : "cannot reset");
    HandingOnWindows windows;
    windows.canReset = canReset;
    test::ScriptedMessageBox box;
    app::Application application(windows, box);
    TestForm<id::SiteAddressT> main(application);
    TestForm<app::direct_edit_ids::Text1> editor(application, app::DirectEditLayout());
    main.Show();
    main.Field().setText("typed");
    windows.fakes.get(app::RavelstoneLayout()).startTimer(std::chrono::milliseconds(5));
    const std::uintptr_t before = main.Handle();
    int gone = 0;
    windows.onGone = [&] { ++gone; };
    main.onCommand = [&] {
      main.Unload();
      editor.Show();
      EXPECT_EQ(main.Field().text(), "") << "loaded again, as new";
      EXPECT_EQ(main.Handle() == before, canReset);
    };
    windows.fakes.get(app::RavelstoneLayout()).click(id::Clear);
    EXPECT_EQ(main.loads, 2);
    EXPECT_EQ(gone, canReset ? 0 : 1) << "the window not taken back goes after the handler";
    auto& window = windows.fakes.get(app::RavelstoneLayout());
    EXPECT_FALSE(window.visible());
    EXPECT_FALSE(window.timer) << "no timer of the old load";

    // Unloaded outside a handler, the window goes at once, and the next load makes another.
    gone = 0;
    editor.Unload();
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(editor.Field().text(), "");
    EXPECT_EQ(windows.fakes.created, canReset ? 3 : 4);
    windows.onGone = nullptr;
  }
}

}  // namespace
}  // namespace rs
