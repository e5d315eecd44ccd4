#include "host/code_texts.h"
#include "host/notices.h"
#include "platform/notices.h"
#include "support/database_test.h"

namespace tests {
namespace {

class CodeTextsKeptWhole : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    CriarGuardaDosTextosDoCliente();
  }
};
ON_BOTH_SERVERS(CodeTextsKeptWhole);

// The customer's texts that an official one replaces are kept to their last character: blanks before and after them
// in a column that keeps what it is given, but not the blanks with which a column of fixed width pads every text.
TEST_P(CodeTextsKeptWhole, BlanksAroundTheCustomersTextAreKeptButNotAColumnsPadding) {
  struct Case {
    const char* type;
    const char* after;  ///< What the keep holds of "  Do cliente  ".
  };
  for (const Case& each : {Case{"varchar(40)", "  Do cliente  "}, Case{"char(40)", "  Do cliente"}}) {
    SCOPED_TRACE(each.type);
    execute(Format("create table LISTA (CODIGO integer not null primary key, TEXTO %s)", each.type));
    insert("LISTA", "CODIGO, TEXTO", {{1, "  Do cliente  "}, {2, "Nova   "}});
    host::notices::take();

    AtualizarTextosDosCodigos(dm, {"LISTA", "CODIGO", "TEXTO"}, {{{1, "Nova"}, {2, "Nova"}}}, AutoriaTexto::Oficial);

    EXPECT_EQ(rows("select CODIGO, trim(TEXTO) from LISTA order by CODIGO"), (Rows{"1|Nova", "2|Nova"}));
    EXPECT_EQ(rows("select CHAVE, TEXTO from DBMIG_TEXTOCLIENTE order by SEQ"), Rows{std::string("1|") + each.after});
    EXPECT_EQ(host::notices::take().size(), 1U);
    execute("drop table LISTA");
    execute("delete from DBMIG_TEXTOCLIENTE");
  }
}

}  // namespace
}  // namespace tests
