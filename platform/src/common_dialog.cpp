/*
 * Turns the extended error code of a Windows common dialog into an English sentence and shows it
 * in a message box. CommonDialogErrorText looks the code up in a constant table, and
 * ShowCommonDialogError passes the text it finds to MessageBox. A code without an entry travels
 * back as a null pointer and then as false, so a caller can tell that nothing was shown.
 */
#include "platform/common_dialog.h"

#include "platform/msgbox.h"

namespace platform {

// The result points at a string literal, so it stays valid for the whole run and must not be
// freed. Null means that the table has no entry for the code, which is also the case for 0.
const char* CommonDialogErrorText(unsigned long code) {
    struct Entry {
        unsigned long code;
        const char* text;
    };
    // The codes are written in decimal but fall into hexadecimal blocks: 4097 is 0x1001, 8193 is
    // 0x2001 and 12289 is 0x3001. A new entry can go anywhere, since the search doesn't rely on
    // sorting, but its code must be unique or the earlier entry hides it.
    static const Entry kTexts[] = {
        // General errors of every common dialog.
        {1, "The lStructSize member of the initialization structure for the corresponding common dialog box is invalid. "},
        {2, "The common dialog box function failed during initialization. "},
        {3, "The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but you failed to provide a corresponding template. "},
        {4, "The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but you failed to provide a corresponding instance handle. "},
        {5, "The common dialog box function failed to load a specified string. "},
        {6, "The common dialog box function failed to find a specified resource. "},
        {7, "The common dialog box function failed to load a specified resource. "},
        {8, "The common dialog box function failed to lock a specified resource. "},
        {9, "The common dialog box function was unable to allocate memory for internal structures. "},
        {10, "The common dialog box function was unable to lock the memory associated with a handle. "},
        {11, "The ENABLEHOOK flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but you failed to provide a pointer to a corresponding hook procedure. "},
        {12, "The RegisterWindowMessage function returned an error code when it was called by the common dialog box function. "},
        // The print dialog.
        {4097, "The PrintDlg function failed to load the required resources. "},
        {4098, "The PrintDlg function failed to parse the strings in the [devices] section of the WIN.INI file. "},
        {4099, "The PD_RETURNDEFAULT flag was specified in the Flags member of the PRINTDLG structure, but the hDevMode or hDevNames member was not NULL. "},
        {4100, "The PrintDlg function failed to load the device driver for the specified printer. "},
        {4101, "The printer driver failed to initialize a DEVMODE structure. "},
        {4102, "The PrintDlg function failed during initialization, and there is no more specific extended error code to describe the failure. "},
        {4103, "No printer drivers were found. "},
        {4104, "A default printer does not exist. "},
        {4105, "The data in the DEVMODE and DEVNAMES structures describes two different printers. "},
        {4106, "The PrintDlg function failed when it attempted to create an information context. "},
        {4107, "The [devices] section of the WIN.INI file did not contain an entry for the requested printer. "},
        {4108, "You called the PrintDlg function with the DN_DEFAULTPRN flag specified in the wDefault member of the DEVNAMES structure, but the printer described by the other structure members did not match the current default printer. "},
        // The font dialog.
        {8193, "No fonts exist. "},
        {8194, "The size specified in the nSizeMax member of the CHOOSEFONT structure is less than the size specified in the nSizeMin member. "},
        // The file-name dialogs.
        {12289, "An attempt to subclass a list box failed because sufficient memory was not available. "},
        {12290, "A file name is invalid. "},
        {12291, "The buffer pointed to by the lpstrFile member of the OPENFILENAME structure is too small for the file name specified by the user. "},
        // The find dialog.
        {16385, "A member of the FINDREPLACE structure points to an invalid buffer. "},
        // Dialog creation.
        {65535, "The dialog box could not be created. "},
    };
    for (const Entry& entry : kTexts)
        if (entry.code == code) return entry.text;
    return nullptr;
}

// The return value says whether a box was requested, not what the user answered; the answer of
// MessageBox is dropped because a box with only an OK button offers no choice.
bool ShowCommonDialogError(unsigned long code, const char* caption) {
    const char* text = CommonDialogErrorText(code);
    if (!text) return false;
    // A null caption becomes an empty one here, since MessageBox takes its strings as std::string,
    // which can't be built from a null pointer.
    MessageBox(text, caption ? caption : "", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

}  // namespace platform
