#pragma once

// Telling the user, and the host's log. A dialog only informs, and returns when it has been shown.

#include <string_view>

void ShowMessage(std::string_view text);
void nShowMessage(std::string_view text);
/// A warning with the one button "Ok".
void nMessageDlg(std::string_view text);

void WriteLog(std::string_view text, std::string_view source);
