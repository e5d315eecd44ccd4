/*
 * Describes sample rows for the register tables of a small bakery company: banks, establishments,
 * partners, people, places and users. Each call gives a table, a comma-separated list of columns,
 * and rows whose values follow that list by position. The rows refer to one another by code, with
 * company 1 tying the establishment and partner rows together, so a code changed in one table has
 * to change where it is used. Calls go by table name, not by dependency: AGENCIA comes before the
 * BANCO row whose code it uses.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void registers(Description& db) {
  db.rows("AGENCIA", "CODIGOBANCO, NUMEROAGENCIA, CODIGOAGENCIABANC",
          {
              {1, 1234, 1},
          });

  db.rows("ATIVFEDERAL", "CODIGOATIVFEDERAL, DESCRATIVFEDERAL, PERCPARTESAT",
          {
              {"1091-1/00", "Padarias", 2},
              {"7820-5/00", "Trabalho temporário", 2},
          });

  db.rows("BANCO", "CODIGOBANCO, NOMEBANCO",
          {
              {1, "Banco Exemplo"},
          });

  // A second call for the same table: bank 237 joins bank 1, and the accounts in ESTABAGENCIA use
  // both.
  db.rows("BANCO", "CODIGOBANCO, NOMEBANCO",
          {
              {237, "Banco 237"},
          });

  db.rows("CFGEMPRESAGEM", "CODIGOEMPRESA, SOCIORESPCNPJ",
          {
              {1, 1},
          });

  db.rows("CFGUSUARIO", "CODIGOUSUARIO, NOMEOBJETO",
          {
              {1, "nCtbDPConsultaContaCtbcxGridDBTableView"},
              {1, "nCadEmpresa"},
          });

  db.rows("CONTADOR", "CODIGOCONT, NOMECONT",
          {
              {1, "Lúcia Exemplo"},
          });

  // The 5000 quotas equal those of partner 1 in SOCIO below; the two agree only while they are
  // changed together.
  db.rows("CONTRSOCIALSOCIO", "CODIGOEMPRESA, SEQ, CODIGOSOCIO, QUANTCOTAS",
          {
              {1, 1, 1, 5000},
          });

  db.rows("EMPRESA", "CODIGOEMPRESA, NOMEEMPRESA",
          {
              {1, "Padaria Exemplo Ltda"},
          });

  db.rows("ESTAB", "CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, SIGLAESTADO",
          {
              {1, 1, "Matriz", "SC"},
              {1, 2, "Filial", "RS"},
          });

  // Account numbers are strings, which keeps the leading zeros of 0056789.
  db.rows("ESTABAGENCIA",
          "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, POSSUICONVENIO, NUMEROCONTRATO",
          {
              {1, 1, 1, 1234, "0056789", "1", "4410"},
              {1, 1, 237, 77, "1020", "0", "5520"},
          });

  db.rows("ESTABHISTORICO", "CODIGOEMPRESA, CODIGOESTAB, DATAHISTORICO, NOMEFANTASIA",
          {
              {1, 1, 2018y / 1 / 1, "Padaria da Esquina"},
          });

  db.rows("HISTORICOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, SEQ, TIPOEVENTO, DATAEVENTO",
          {
              {1, 1, 1, 1, 2010y / 3 / 1},
          });

  db.rows("MUNICIPIO", "SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS",
          {
              {"RJ", 68, "Rio de Janeiro", 3304557},
              {"SP", 150, "Embu", 3515004},
          });

  db.rows("ORDEMHISTORICO", "TABELAHISTORICO, ORDEM",
          {
              {"EVENTOHS", 1},
              {"ESTABHS", 2},
          });

  db.rows("ORDEMHISTORICOPREDADOS", "TABELAHISTORICO, ORDEM",
          {
              {"EVENTOHS", 1},
              {"ESTABHS", 2},
          });

  // In both rows the third value is the first three digits of the first: 1058 gives 105 and 7544
  // gives 754.
  db.rows("PAIS", "CODIGOPAIS, NOMEPAIS, CODIGOPAISESOCIAL",
          {
              {1058, "Brasil", 105},
              {7544, "Suazilândia", 754},
          });

  db.rows("PESSOA", "CODIGOPESSOA, NOMEPESSOA",
          {
              {1, "Moinho Exemplo S.A."},
              {2, "José Lavrador"},
          });

  // Both codes are rows of PESSOA above, so swapping them would still find people but reverse the
  // link.
  db.rows("PESSOAPRODUTORRURAL", "CODIGOPESSOA, CODIGOPESSOAJURIDICA",
          {
              {2, 1},
          });

  db.rows("SOCIO", "CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO, QUANTCOTAS",
          {
              {1, 1, "Carla Exemplo", 5000},
          });

  db.rows("USUARIO", "CODIGOUSUARIO, NOMEUSUARIO",
          {
              {1, "ADMINISTRADOR"},
          });
}

}  // namespace host::baseline::sample
