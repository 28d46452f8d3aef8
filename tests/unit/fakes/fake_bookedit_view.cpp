// The address book editor's window for tests.
#include "fakes/fake_bookedit_view.h"

// Every question is recorded before it is answered, even when the queue is empty, so tests can
// count the questions asked. Answers are taken front first, and an empty queue answers No.
bool FakeBookEditView::AskYesNo(std::string_view text, std::string_view caption) {
    questions.push_back({std::string(text), std::string(caption)});
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

// Fills all four quad boxes on each call. Missing quads are blanked, so `{"10", "0"}` leaves
// kQuad3 and kQuad4 empty rather than holding text from an earlier call.
void FakeBookEditView::Type(const std::string& host, const std::vector<std::string>& quads,
                            const std::string& nickname) {
    const EditorBox quad_boxes[] = {EditorBox::kQuad1, EditorBox::kQuad2, EditorBox::kQuad3,
                                    EditorBox::kQuad4};
    boxes[EditorBox::kHostName] = host;
    for (size_t i = 0; i < 4; ++i) boxes[quad_boxes[i]] = i < quads.size() ? quads[i] : "";
    boxes[EditorBox::kNickname] = nickname;
}
