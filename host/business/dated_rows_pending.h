#pragma once

// What a release's reopenings and prolongings of dated rows leave to tell: a later step of the same release may end a
// row again on its old day, so each row is told once the release's steps have all run, as it is then.

namespace host::datedRows {

/// Tells each row that still ends later than before the release, that kept the customer's end, or that still ends on
/// the day that a release ended it and meant to tell it.
void tellPending();
/// Forgets them: a release that fails tells them when it runs again.
void forgetPending();

}  // namespace host::datedRows
