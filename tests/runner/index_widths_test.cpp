// An index that a release makes over a column that the customer widened and filled may be more than the server takes:
// Firebird limits a key by the declared widths, PostgreSQL by what each row holds. Either stops the release before its
// first change, naming the index and what to do, and the release goes through once the customer has done it.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class CustomersWidthsUnderAReleasesIndex : public CustomerObjectsFixture {
 protected:
  /// What differs of the application's tables and the customer's: the runner makes its own as it first needs them.
  static std::string changed(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::string lines;
    for (const std::string& line : Split(difference(before, after), '\n')) {
      if (!line.empty() && line.find(" DBMIG_") == std::string::npos) lines += line + "\n";
    }
    return lines;
  }

  /// A text of `length` letters and digits that a server's compression cannot shorten much.
  static std::string scattered(int length) {
    constexpr std::string_view symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    unsigned state = 12345;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245U + 12345U;
      text += symbols[(state >> 16) % symbols.size()];
    }
    return text;
  }

  /// Whether the database has the index.
  bool hasIndex(const std::string& name) const {
    return query(onFirebird() ? Format("select count(*) from RDB$INDICES where RDB$INDEX_NAME = '%s'", name)
                              : Format("select count(*) from pg_indexes where indexname = lower('%s')", name)) == "1";
  }
};

ON_BOTH_SERVERS(CustomersWidthsUnderAReleasesIndex);

// 21.8.0 makes IXPESSOAINSCFEDSIGLAEST over PESSOA (INSCRFEDERAL, SIGLAESTADO) after steps of its own over other
// tables. The customer made INSCRFEDERAL varchar(4000), and one person's holds 3,000 characters.
TEST_P(CustomersWidthsUnderAReleasesIndex, AnIndexThatTheServerWouldRefuseStopsTheReleaseBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.7.2 --without-tables");
  execute("alter table PESSOA alter INSCRFEDERAL type varchar(4000)");
  const std::string longValue = scattered(3000);
  execute(
      Format("insert into PESSOA (CODIGOPESSOA, INSCRFEDERAL, SIGLAESTADO, NOMEPESSOA) values (9001, '%s', 'SP', "
             "'Pessoa do cliente')",
             longValue));
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.8.0 --without-tables");

  EXPECT_THAT(output, AllOf(HasSubstr("this release makes the index IXPESSOAINSCFEDSIGLAEST on PESSOA over "
                                      "INSCRFEDERAL, SIGLAESTADO"),
                            HasSubstr("Nothing was changed")))
      << ending(output);
  if (onFirebird()) {
    EXPECT_THAT(output, HasSubstr("the widths that the columns have (INSCRFEDERAL varchar(4000)")) << ending(output);
  } else {
    // The row is named by its key, not by where the server keeps it, and its value is not shown.
    EXPECT_THAT(output, AllOf(HasSubstr("(CODIGOPESSOA = 9001)"), Not(HasSubstr("tuple")),
                              Not(HasSubstr(longValue.substr(0, 40)))))
        << ending(output);
  }
  EXPECT_EQ(changed(before, contents()), "") << "the stop came after the release's first change";
  EXPECT_FALSE(hasIndex("DBMIG_PROVA_INDICE"));

  // Firebird narrows a text only through a new column; PostgreSQL takes the width, with a shorter value.
  execute("update PESSOA set INSCRFEDERAL = '12.345.678/0001-90' where CODIGOPESSOA = 9001");
  if (onFirebird()) {
    execute("alter table PESSOA add INSCRCURTA varchar(40)");
    execute("update PESSOA set INSCRCURTA = INSCRFEDERAL");
    execute("alter table PESSOA drop INSCRFEDERAL");
    execute("alter table PESSOA alter INSCRCURTA to INSCRFEDERAL");
  }
  succeeds("upgrade", "--to 21.8.0 --without-tables");
  EXPECT_EQ(release(), "21.8.0");
  EXPECT_TRUE(hasIndex("IXPESSOAINSCFEDSIGLAEST"));
  EXPECT_EQ(query("select INSCRFEDERAL || ' ' || SIGLAESTADO from PESSOA where CODIGOPESSOA = 9001"),
            "12.345.678/0001-90 SP");
}

}  // namespace
}  // namespace tests
