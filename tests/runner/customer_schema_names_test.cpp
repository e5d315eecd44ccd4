// A customer's schema that comes first on their search path, holding objects under the names of objects that the
// releases make or drop in public. The upgrade's sessions search public first and the customer's schemas after it, so
// a bare name that public lacks, as one that a release is about to make or has dropped, would reach the customer's.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class CustomerSchemaNames : public Runner {
 protected:
  std::string queried(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), database->params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  /// Everything of the customer's schema that the upgrade must leave as it is: the rows of its tables and view, where
  /// its sequences stand, what its function gives, and the names of all that it holds.
  std::string customersSchema() const {
    return queried(
        "select (select string_agg(format('%s %s', CODIGOSITUACAO, DESCRICAO), '; ' order by CODIGOSITUACAO) from "
        "cliente.CATSITGERADORA) || ' | ' || (select string_agg(NOTA, '; ' order by ID) from cliente.SUFRAMACONFIGFIS) "
        "|| ' | ' || (select string_agg(ORIGEM, '; ') from cliente.VWFUNCPLANOSAUDEDESPESADET) || ' | ' || (select "
        "last_value from cliente.GEN_AGENCIA_CODIGOAGENCIABANC) || ' ' || (select last_value from "
        "cliente.GENJOBPARAMETRO) || ' | ' || cliente.JOBPARAMETROBI_JOBPARAMETRO() || ' | ' || (select "
        "string_agg(relname || ':' || relkind::text, ',' order by relname) from pg_class where relnamespace = "
        "'cliente'::regnamespace) || ' | ' || (select string_agg(proname, ',' order by proname) from pg_proc where "
        "pronamespace = 'cliente'::regnamespace)");
  }

  /// The kinds of the relations of public under the names, in their order, '-' for one that public lacks.
  std::string inPublic(const std::vector<std::string>& names) const {
    std::string kinds;
    for (const std::string& name : names) {
      kinds +=
          queried(Format("select coalesce((select relkind::text from pg_class where relnamespace = "
                         "'public'::regnamespace and relname = lower('%s')), '-')",
                         name));
    }
    return kinds;
  }
};
INSTANTIATE_TEST_SUITE_P(, CustomerSchemaNames, testing::Values(TTipoCon::PostgreSQL), serverName);

// The customer's schema "cliente" comes first on the database's path, and holds a table under the name that 21.9.1
// makes (CATSITGERADORA) and one under the name that 22.10.0 makes and 22.11.0 drops (SUFRAMACONFIGFIS), the view
// that 22.6.0 makes, the sequences that 21.4.1 and 21.8.0 make and draw from, and a function under the name of the
// one that 21.4.1 makes for its trigger on JOBPARAMETRO. The chain through 23.3.0 leaves each of them as it was, rows
// and all, and makes the application's own in public.
TEST_P(CustomerSchemaNames, TheCustomersObjectsUnderTheNamesOfTheReleasesStayInTheirSchema) {
  succeeds("init", "--sample");
  asSuperuser(
      "create schema cliente; create table cliente.CATSITGERADORA (CODIGOSITUACAO integer primary key, DESCRICAO "
      "varchar(60)); insert into cliente.CATSITGERADORA values (1, 'Queda do andaime'), (2, 'Choque elétrico'); "
      "create table cliente.SUFRAMACONFIGFIS (ID integer primary key, NOTA varchar(40)); insert into "
      "cliente.SUFRAMACONFIGFIS values (1, 'incentivo da filial'); create view cliente.VWFUNCPLANOSAUDEDESPESADET as "
      "select 'do escritório'::text as ORIGEM; create sequence cliente.GEN_AGENCIA_CODIGOAGENCIABANC start 500; "
      "select nextval('cliente.GEN_AGENCIA_CODIGOAGENCIABANC'); create sequence cliente.GENJOBPARAMETRO start 70; "
      "select nextval('cliente.GENJOBPARAMETRO'); create function cliente.JOBPARAMETROBI_JOBPARAMETRO() returns "
      "integer language sql as 'select 42'; create table cliente.REGISTRO (N text); create function "
      "cliente.registra() returns trigger language plpgsql as 'begin insert into cliente.REGISTRO values (TG_OP); "
      "return new; end'; create trigger CLI_REGISTRA before insert or update or delete on cliente.CATSITGERADORA for "
      "each row execute function cliente.registra(); create rule CLI_NADA as on update to cliente.SUFRAMACONFIGFIS do "
      "instead nothing; create domain cliente.TEXTO as varchar(60); alter table cliente.CATSITGERADORA add OBS "
      "cliente.TEXTO; grant usage on schema cliente to public");
  asSuperuser(Format("alter database \"%s\" set search_path = cliente, public", database->params().database),
              "postgres");
  const std::string theirs = customersSchema();
  const std::vector<std::string> names{"CATSITGERADORA", "SUFRAMACONFIGFIS", "VWFUNCPLANOSAUDEDESPESADET",
                                       "GEN_AGENCIA_CODIGOAGENCIABANC", "GENJOBPARAMETRO"};
  ASSERT_EQ(inPublic(names), "-----");

  succeeds("upgrade", "--to 22.10.0 --without-tables");
  EXPECT_EQ(inPublic(names), "rrvSS");
  EXPECT_EQ(customersSchema(), theirs);

  succeeds("upgrade", "--without-tables");

  EXPECT_EQ(release(), "23.3.0");
  EXPECT_EQ(customersSchema(), theirs);
  EXPECT_EQ(inPublic(names), "r-vSS");
  EXPECT_EQ(queried("select count(*) from pg_proc where pronamespace = 'public'::regnamespace and proname = "
                    "'jobparametrobi_jobparametro' and prorettype = 'trigger'::regtype"),
            "1");
  EXPECT_NE(queried("select count(*) from public.CATSITGERADORA"), "0");
}

}  // namespace
}  // namespace tests
