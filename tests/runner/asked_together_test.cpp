// The questions that each release asks of the catalogue about what it writes, makes and drops go out together before
// its checks read their answers: what another session changes while the release before runs is in them all the same.

#include "runner/made_midway_fixture.h"

namespace tests {
namespace {

class AskedTogether : public MadeMidwayFixture {};
ON_BOTH_SERVERS(AskedTogether);

// 22.12.0 makes the table NCMIMPOSTOSSIMPLESCFOP. An object of the customer's under that name outside the relations,
// made while 22.11.1 runs (which asked for such names too), stops 22.12.0 before its first change.
TEST_P(AskedTogether, ANameTakenWhileTheReleaseBeforeRunsStopsTheNext) {
  madeMidwayStopsTheNext("22.11.0", "22.11.1", "22.12.0",
                         {onFirebird() ? "create procedure NCMIMPOSTOSSIMPLESCFOP as begin end"
                                       : "create domain NCMIMPOSTOSSIMPLESCFOP as integer"},
                         onFirebird() ? "the procedure NCMIMPOSTOSSIMPLESCFOP of the customer's has the name of a table"
                                      : "the domain ncmimpostossimplescfop of the customer's has the name of a table");
}

// 21.9.1 inserts reasons of leave. A constraint there checked only at the commit, made while 21.9.0 runs (which asked
// for such constraints of the tables that it writes), stops 21.9.1 before its first change.
TEST_P(AskedTogether, AConstraintCheckedAtTheCommitMadeWhileTheReleaseBeforeRunsStopsTheNext) {
  if (onFirebird()) GTEST_SKIP() << "Firebird checks every constraint at once";
  madeMidwayStopsTheNext("21.8.3", "21.9.0", "21.9.1",
                         {"alter table ESOCIALMOTIVOAFASTAMENTO add constraint UMTEXTO exclude using hash "
                          "(upper(DESCRICAOMOTIVOAFASTAMENTO) with =) deferrable initially deferred"},
                         "the exclusion constraint umtexto of esocialmotivoafastamento, which this release writes "
                         "rows to, is the customer's and is checked only as a transaction commits");
}

}  // namespace
}  // namespace tests
