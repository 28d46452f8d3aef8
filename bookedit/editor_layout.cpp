// The editor window's geometry rules and the keyboard ring through the address boxes.
#include "bookedit/editor_layout.h"

namespace {

// A client area this low or lower gives the window back its starting height.
constexpr int kLeastClientHeight = 384;
constexpr int kListBottomGap = 120;
constexpr int kHostNameGap = 100;
constexpr int kAddressRowGap = 73;
constexpr int kButtonRowGap = 43;
constexpr int kRingSize = 5;

}  // namespace

EditorResize ResizeForClientHeight(int client_height) {
    EditorResize resize;
    if (client_height <= kLeastClientHeight) resize.outer_height = kEditorHeight;
    resize.list_height = client_height - kListBottomGap;
    resize.host_name_top = client_height - kHostNameGap;
    resize.address_row_top = client_height - kAddressRowGap;
    resize.button_row_top = client_height - kButtonRowGap;
    return resize;
}

std::optional<AddressRowBox> NextAddressBox(AddressRowBox from, NavigationKey key) {
    const int at = static_cast<int>(from);
    switch (key) {
        case NavigationKey::kTab:
        case NavigationKey::kEnter:
        case NavigationKey::kRight:
            return static_cast<AddressRowBox>((at + 1) % kRingSize);
        case NavigationKey::kLeft:
            return static_cast<AddressRowBox>((at + kRingSize - 1) % kRingSize);
        case NavigationKey::kOther:
            break;
    }
    return std::nullopt;
}
