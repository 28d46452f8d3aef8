// "Run &Options": adding and removing the registry value that starts the messenger with Windows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_messenger_view.h"
#include "messenger/messenger.h"

namespace {

// The Run key as a map of values; writes fail while `refuse` is set.
struct FakeRunKey final : RunAtStartKey {
    // Keeps a reference to the fixture's map, so writes made through one key object stay visible
    // to the test and to keys opened later. It copies `refuse` when constructed, so changing the
    // fixture flag affects only keys opened after the change.
    explicit FakeRunKey(std::map<std::string, std::string>& values, bool refuse)
        : values_(values), refuse_(refuse) {}
    bool HasValue(const std::string& name) override { return values_.count(name) != 0; }
    bool SetValue(const std::string& name, const std::string& text) override {
        if (refuse_)
            return false;
        values_[name] = text;
        return true;
    }
    bool DeleteValue(const std::string& name) override {
        if (refuse_)
            return false;
        // Succeeds only when exactly one value was erased, so deleting a name that is absent
        // reports failure.
        return values_.erase(name) == 1;
    }
    std::map<std::string, std::string>& values_;
    bool refuse_;
};

class RunAtStartTest : public ::testing::Test {
  protected:
    RunAtStartTest() {
        state.program_folder = "C:\\Program Files\\Quibbly\\";
        MessengerHooks hooks;
        // Each open calls this hook, which reads key_opens and refuse_writes at that moment. That
        // is why a test can flip them between calls. Returning nullptr models a Run key that
        // cannot be opened.
        hooks.open_run_key = [this]() -> std::unique_ptr<RunAtStartKey> {
            if (!key_opens)
                return nullptr;
            return std::make_unique<FakeRunKey>(values, refuse_writes);
        };
        // Created in the body, after state, view, clock and the hook all exist, because the
        // messenger is handed all four.
        core = std::make_unique<Messenger>(state, view, clock, hooks);
    }

    // Declared before view, which is given the clock's address.
    FakeClock clock;
    FakeMessengerView view{&clock};
    MessengerState state;
    std::map<std::string, std::string> values;
    bool key_opens = true;
    bool refuse_writes = false;
    std::unique_ptr<Messenger> core;
};

// All four steps share one fixture, so each starts where the last ended. With no value present,
// the question offers to add one. Once the value is present, the question offers to stop. A "No"
// leaves the map untouched either way.
TEST_F(RunAtStartTest, AddsThenRemovesTheValueAfterAsking) {
    struct Step {
        const char* name;
        bool answer;
        const char* question;
        const char* status;
        bool value_after;
    };
    const Step steps[] = {
        {"declined", false, "Make Quibbly Run on Win Start?", "Operation Cancelled", false},
        {"added", true, "Make Quibbly Run on Win Start?", "Quibbly will Run on Windows Start",
         true},
        {"kept", false, "Stop Run on Win Start?", "Operation Cancelled", true},
        {"removed", true, "Stop Run on Win Start?", "Quibbly will not Run on Windows Start", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared and given exactly one answer per step, so the size check counts only the
        // question from this call.
        view.book.questions.clear();
        view.book.answers = {s.answer};
        core->RunOptions();
        ASSERT_EQ(view.book.questions.size(), 1u);
        EXPECT_EQ(view.book.questions[0].text, s.question);
        EXPECT_EQ(view.book.questions[0].caption, "Quibbly Start Options");
        EXPECT_EQ(view.StatusText(), s.status);
        EXPECT_EQ(values.count("QUIBBLY"), s.value_after ? 1u : 0u);
        if (s.value_after) {
            // Quoted: the folder has a blank in it.
            EXPECT_EQ(values["QUIBBLY"], "\"C:\\Program Files\\Quibbly\\quibbly.exe\"");
        }
        // The busy flag ends clear whether the step was cancelled or done.
        EXPECT_FALSE(state.busy_flag);
    }
}

TEST_F(RunAtStartTest, KeyThatCannotBeOpenedOrWritten) {
    // With no key, the run ends before any question is asked.
    key_opens = false;
    core->RunOptions();
    EXPECT_EQ(view.StatusText(), "Error Opening Run Key");
    EXPECT_TRUE(view.book.questions.empty());

    // A refused write is reported, not passed off as done.
    key_opens = true;
    // No value is present, so the add question is asked and answered Yes. The refused SetValue
    // must leave the map empty and produce the write error.
    refuse_writes = true;
    view.book.answers = {true};
    core->RunOptions();
    EXPECT_EQ(view.StatusText(), "Error Writing Run Key");
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(state.busy_flag);
}

}  // namespace
