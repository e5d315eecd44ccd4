#include "platform/display.h"

#include <iostream>

#include "host/dialogs.h"

host::Display& host::theDisplay() {
  static Display display;
  return display;
}

void ShowMessage(std::string_view text) {
  if (const auto& handler = host::theDisplay().onDialog) {
    handler(text);
  } else {
    std::cerr << text << '\n';
  }
}

void nShowMessage(std::string_view text) { ShowMessage(text); }

void nMessageDlg(std::string_view text) { ShowMessage(text); }

void WriteLog(std::string_view text, std::string_view source) {
  if (const auto& handler = host::theDisplay().onLog) {
    handler(text, source);
  } else {
    std::cerr << source << ": " << text << '\n';
  }
}
