// The Oracle manager: the server, its sessions and its users.

#include "DbAdminOracleUtil.h"

#include <array>

#include "host/sql.h"

namespace {

constexpr std::array privilegiosDoEsquema{
    "CONNECT",
    "RESOURCE",
    "ALTER SESSION",
    "CREATE PROCEDURE",
    "CREATE SEQUENCE",
    "CREATE SESSION",
    "CREATE TABLE",
    "CREATE TRIGGER",
    "CREATE TYPE",
    "CREATE VIEW",
    "UNLIMITED TABLESPACE",
    "SELECT ON V_$DATABASE",
    "SELECT ON V_$DATAFILE",
    "SELECT ON V_$INSTANCE",
    "SELECT ON V_$SESSION",
    "SELECT ON V_$TABLESPACE",
    "SELECT ON V_$VERSION",
};

// Oracle has no way to write a double quote inside a quoted name or password.
std::string EntreAspas(Texto texto) {
  if (texto.find('"') != Texto::npos) throw Exception("Nomes e senhas não podem conter aspas duplas");
  return Delimitar(texto, "\"", "\"");
}

std::string Nome(Texto nome) { return EntreAspas(UpperCase(nome)); }

VerbatimSQL ComSenha(const std::string& antes, Texto senha, const std::string& depois = {}) {
  const auto comando = [&](const std::string& escrita) { return antes + " IDENTIFIED BY " + escrita + depois; };
  return {.sql = comando(EntreAspas(senha)), .shown = comando("***")};
}

}  // namespace

std::string Versao(TnDMConexao& /*_AConexao*/) {
  return ExecutarSQL("SELECT PROPERTY_VALUE FROM DATABASE_PROPERTIES WHERE PROPERTY_NAME= 'NLS_RDBMS_VERSION' ")
      .First()["PROPERTY_VALUE"]
      .AsString();
}

void PegarUsuarios(TnDMConexao& _AConexao, TStringList* _AUser) {
  ExigirParametro(_AUser, "PegarUsuarios", "_AUser");
  constexpr Texto consulta = R"(
      SELECT USERNAME || ' em ' || MACHINE || ' no ' || PROGRAM USERNAME
        FROM SYS.V_$SESSION
       WHERE USERNAME IS NOT NULL and USERNAME <> 'SYSMAN' and USERNAME <> 'DBSNMP'
         and SCHEMA# IN (SELECT SCHEMA# FROM SYS.V_$SESSION WHERE USERNAME = %s))";
  AcrescentarUsuarios(ExecutarSQL(FormatSQL(consulta, UpperCase(Parametro(_AConexao, "USER_NAME")))), *_AUser);
}

void AddUser(TnDMConexao& /*_AConexao*/, Texto AUserName, Texto AUserPass, Texto AGroupName) {
  ExigirParametro(!AUserName.empty(), "AddUser", "AUserName");
  ExigirParametro(!AUserPass.empty(), "AddUser", "AUserPass");
  ExigirParametro(!AGroupName.empty(), "AddUser", "AGroupName");

  const std::string usuario = Nome(AUserName);
  ExecutarSQLDireto(ComSenha("CREATE USER " + usuario + " PROFILE DEFAULT", AUserPass,
                             " DEFAULT TABLESPACE " + Nome(AGroupName) + " ACCOUNT UNLOCK"));
  // An administrator who may not pass DBA on would leave a user that cannot work, under a name that no second try can
  // take.
  RemoverSeFalhar([&] { ExecutarSQLDireto(VerbatimSQL{"DROP USER " + usuario}); },
                  Format("O usuário %s ficou sem os seus privilégios", usuario),
                  [&] {
                    ExecutarSQLDireto(VerbatimSQL{"GRANT CONNECT TO " + usuario + " WITH ADMIN OPTION"});
                    ExecutarSQLDireto(VerbatimSQL{"GRANT DBA TO " + usuario + " WITH ADMIN OPTION"});
                  });
}

void DeleteUser(TnDMConexao& /*_AConexao*/, Texto AUserName) {
  ExigirParametro(!AUserName.empty(), "DeleteUser", "AUserName");
  ExecutarSQLDireto(VerbatimSQL{"DROP USER " + Nome(AUserName)});
}

void ModifyUser(TnDMConexao& /*_AConexao*/, Texto AUserName, Texto AUserPass) {
  ExigirParametro(!AUserName.empty(), "ModifyUser", "AUserName");
  ExigirParametro(!AUserPass.empty(), "ModifyUser", "AUserPass");
  ExecutarSQLDireto(ComSenha("ALTER USER " + Nome(AUserName), AUserPass));
}

void PegarDataBases(TnDMConexao& /*_AConexao*/, TStringList* /*_ADbs*/, std::int32_t& /*_ANumAtt*/,
                    std::int32_t& /*_ANumDbs*/) {}

void CriarDataBase(TnDMConexao& _AConexao, Texto _ADataBase, Texto _AUserName, Texto _APassword) {
  TnSQLConnection& conexao = _AConexao.Conexao();
  const std::string usuario = Nome(_AUserName);
  conexao.ExecuteDirect(
      ComSenha("CREATE USER " + usuario + " PROFILE \"DEFAULT\"", _APassword,
               " DEFAULT TABLESPACE " + Nome(_ADataBase) + " TEMPORARY TABLESPACE \"TEMP\" ACCOUNT UNLOCK"));
  // A schema that lacks a privilege fails the application later, far from here; it was made here, and owns nothing.
  RemoverSeFalhar([&] { conexao.ExecuteDirect(VerbatimSQL{"DROP USER " + usuario}); },
                  Format("O usuário %s ficou sem todos os seus privilégios", usuario),
                  [&] {
                    for (const char* privilegio : privilegiosDoEsquema) {
                      conexao.ExecuteDirect(VerbatimSQL{Format("GRANT %s TO %s", privilegio, usuario)});
                    }
                  });
}
