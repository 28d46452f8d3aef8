// The font and colour dialogs of "&Font Set" and "&Color Set".
#include "messenger/win/pane_dialogs.h"

#include <commdlg.h>

namespace {

// The default printer's device context for its font list; nullptr when there is no printer.
HDC DefaultPrinterDc() {
    // PD_RETURNDEFAULT makes PrintDlgA show no dialog and only look up the default printer.
    // PD_RETURNDC asks for a device context, and PD_NOWARNING keeps it silent when there is no
    // default printer.
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC | PD_NOWARNING;
    const bool found = PrintDlgA(&dialog) != FALSE;
    // The call may also allocate DEVMODE and DEVNAMES blocks, which are not needed here, so they
    // are freed. Only the DC is returned, and the caller deletes it.
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    return found ? dialog.hDC : nullptr;
}

}  // namespace

std::optional<PaneStyle> ChoosePaneFont(HWND owner, const PaneStyle& current) {
    LOGFONTA font{};
    font.lfHeight = current.height;
    font.lfWeight = current.weight;
    font.lfItalic = static_cast<BYTE>(current.italic);
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, current.face.c_str(), LF_FACESIZE);
    HDC printer = DefaultPrinterDc();
    CHOOSEFONTA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDC = printer;
    dialog.lpLogFont = &font;
    dialog.rgbColors = current.text_colour;
    // CF_BOTH lists screen and printer fonts and needs the printer DC, so screen fonts alone are
    // listed without one. CF_EFFECTS makes `rgbColors` both the starting colour and the chosen
    // one. CF_INITTOLOGFONTSTRUCT starts the dialog from `font`.
    dialog.Flags = (printer ? CF_BOTH : CF_SCREENFONTS) | CF_EFFECTS | CF_FORCEFONTEXIST |
                   CF_INITTOLOGFONTSTRUCT;
    const bool chosen = ChooseFontA(&dialog) != FALSE;
    // The printer DC is deleted whether or not a font was chosen.
    if (printer)
        DeleteDC(printer);
    if (!chosen)
        return std::nullopt;
    // Starts from `current`, so fields the dialog does not set keep their values.
    PaneStyle style = current;
    style.face = font.lfFaceName;
    style.height = font.lfHeight;
    style.weight = font.lfWeight;
    style.italic = static_cast<int8_t>(font.lfItalic);
    style.text_colour = dialog.rgbColors;
    return style;
}

std::optional<uint32_t> ChoosePaneColour(HWND owner, uint32_t current,
                                         const std::array<uint32_t, 16>& custom) {
    // The dialog needs a writable array of 16 colours. The copy leaves `custom` untouched, and
    // custom colours edited in the dialog are not returned.
    COLORREF colours[16];
    for (size_t i = 0; i < custom.size(); ++i)
        colours[i] = custom[i];
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.rgbResult = current;
    dialog.lpCustColors = colours;
    // CC_RGBINIT opens the dialog with `current` selected.
    dialog.Flags = CC_RGBINIT;
    if (!ChooseColorA(&dialog))
        return std::nullopt;
    return dialog.rgbResult;
}
