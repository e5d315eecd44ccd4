/*
 * Manages the server's users through the Firebird services manager. The constructor attaches and
 * the destructor detaches; in between, each operation packs its request into tagged bytes and
 * hands it to `Run`, which starts the action and gathers the answer. The helpers check names and
 * passwords while packing, so a bad one raises before anything is sent. `DisplayUsers` alone
 * decodes the answer, by consuming a view of it from the front.
 */
#include <ibase.h>

#include <array>

#include "host/error.h"
#include "host/firebird_components.h"
#include "host/text.h"
#include "servers/firebird/client.h"

using host::firebird::Status;

namespace {

// A text in a parameter buffer: its tag, its length in so many bytes, and itself.
std::string item(char tag, std::string_view text, int lengthBytes) {
  if (text.size() > 255) throw Exception("a user's name or password is longer than 255 bytes");
  std::string bytes{tag, static_cast<char>(text.size())};
  // The length goes low byte first, and the limit of 255 keeps the high byte zero: with two length
  // bytes, `bob` becomes the tag, 3, 0, `b`, `o`, `b`.
  bytes.resize(1 + lengthBytes);
  return bytes.append(text);
}

// The server turns a request into a command line of its own, where such a text would be a switch.
std::string userItem(char tag, std::string_view text) {
  if (text.starts_with('-')) throw Exception("a user's names and password cannot begin with a hyphen");
  return item(tag, text, 2);
}

std::string userRequest(char action, std::string_view userName) {
  // The server would cut the name there, and work on another user.
  if (Trim(userName).find(' ') != std::string::npos) throw Exception("a user name cannot hold a blank");
  return action + userItem(isc_spb_sec_username, userName);
}

std::string userRequest(char action, const TUserInfo& user, std::string_view password) {
  // An empty password is left out of the request, while the three names are sent even when empty.
  return userRequest(action, user.UserName) + (password.empty() ? "" : userItem(isc_spb_sec_password, password)) +
         userItem(isc_spb_sec_firstname, user.FirstName) + userItem(isc_spb_sec_middlename, user.MiddleName) +
         userItem(isc_spb_sec_lastname, user.LastName);
}

// Moves the caller's view past what it returns. The result points into the same buffer, so it must
// not outlive it.
std::string_view take(std::string_view& bytes, std::size_t size) {
  if (size > bytes.size()) throw Exception("the services manager's reply is cut short");
  const std::string_view taken = bytes.substr(0, size);
  bytes.remove_prefix(size);
  return taken;
}

// The inner `take` consumes the two length bytes first: from 3, 0, `a`, `d`, `a`, `x` this returns
// `ada` and leaves `x`.
std::string_view takeText(std::string_view& bytes) { return take(bytes, isc_vax_integer(take(bytes, 2).data(), 2)); }

}  // namespace

TIBSecurityService::TIBSecurityService(std::string_view serverName, const TStringList& params) {
  host::firebird::prepareClient();
  const std::string name = TemDados("", serverName, ":") + "service_mgr";
  // Items of the attach buffer carry one length byte, where those of a request carry two.
  const std::string buffer =
      std::string{isc_spb_version, isc_spb_current_version} + item(isc_spb_utf8_filename, "", 1) +
      item(isc_spb_user_name, Values(params, "USER_NAME"), 1) + item(isc_spb_password, Values(params, "PASSWORD"), 1);
  Status status;
  isc_service_attach(status.get(), 0, name.c_str(), &handle_, buffer.size(), buffer.data());
  status.check();
}

TIBSecurityService::~TIBSecurityService() { isc_service_detach(Status().get(), &handle_); }

void TIBSecurityService::AddUser(const TUserInfo& user, std::string_view password) {
  // The text of the answer is dropped, but `Run` must still read it for a failure to be raised.
  Run(userRequest(isc_action_svc_add_user, user, password), isc_info_svc_line);
}

void TIBSecurityService::ModifyUser(const TUserInfo& user, std::string_view password) {
  Run(userRequest(isc_action_svc_modify_user, user, password), isc_info_svc_line);
}

void TIBSecurityService::DeleteUser(std::string_view userName) {
  Run(userRequest(isc_action_svc_delete_user, userName), isc_info_svc_line);
}

std::vector<TUserInfo> TIBSecurityService::DisplayUsers() {
  const std::string answer = Run({isc_action_svc_display_user}, isc_info_svc_get_users);
  std::vector<TUserInfo> users;
  for (std::string_view rest = answer; !rest.empty();) {
    const char tag = take(rest, 1).front();
    // A user name opens a new record and the items after it fill that record. Adding it before the
    // check below means that `back()` is never called on an empty list.
    if (tag == isc_spb_sec_username) users.emplace_back();
    if (users.empty()) throw Exception("the services manager's reply does not begin with a user");
    switch (tag) {
      case isc_spb_sec_username: users.back().UserName = takeText(rest); break;
      case isc_spb_sec_firstname: users.back().FirstName = takeText(rest); break;
      case isc_spb_sec_middlename: users.back().MiddleName = takeText(rest); break;
      case isc_spb_sec_lastname: users.back().LastName = takeText(rest); break;
      // Numbers come as four bytes with no length before them.
      default: take(rest, 4);  // The user's number, or the group's.
    }
  }
  return users;
}

// Starting an action only sets it going: its failure shows when its answer is read, piece by piece, to the end.
std::string TIBSecurityService::Run(const std::string& request, char answerItem) {
  Status status;
  isc_service_start(status.get(), &handle_, nullptr, request.size(), request.data());
  status.check();

  std::string answer;
  while (true) {
    // A fresh, zeroed buffer each round keeps bytes of the previous piece from being read as a
    // reply.
    std::array<char, 16384> buffer{};
    isc_service_query(status.get(), &handle_, nullptr, 0, nullptr, 1, &answerItem, buffer.size(), buffer.data());
    status.check();

    std::string_view reply(buffer.data(), buffer.size());
    // A reply with another tag, or with a text of length zero, ends the answer. A piece may stop
    // in the middle of a user, so the pieces are joined before `DisplayUsers` decodes them.
    const std::string_view piece = take(reply, 1).front() == answerItem ? takeText(reply) : "";
    if (piece.empty()) return answer;
    answer += piece;
  }
}
