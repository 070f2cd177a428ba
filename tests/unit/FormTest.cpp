// A form's controls as typed objects: taken from its window once, as it is made, and gone with it;
// a control its layout lacks stops the load there, before any handler runs.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/Form.h"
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
  explicit TestForm(app::Application& app) : app::FormWith<Fields<FieldId>>(app, app::RavelstoneLayout()) {}
  platform::TextField& Field() { return this->Controls().field; }
  int loads = 0;

 private:
  void Form_Load() override { ++loads; }
  void OnCommand(int) override {}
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

}  // namespace
}  // namespace rs
