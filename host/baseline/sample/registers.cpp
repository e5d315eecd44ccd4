#include "baseline/areas.h"

namespace host::baseline::sample {

void registers(Description& db) {
  db.rows("BANCO", "CODIGOBANCO, NOMEBANCO",
          {
              {1, "Banco Exemplo"},
          });

  db.rows("CFGUSUARIO", "CODIGOUSUARIO, NOMEOBJETO",
          {
              {1, "nCtbDPConsultaContaCtbcxGridDBTableView"},
              {1, "nCadEmpresa"},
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

  db.rows("ESTABAGENCIA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, POSSUICONVENIO",
          {
              {1, 1, 1, 1234, "1"},
          });

  db.rows("ESTABHISTORICO", "CODIGOEMPRESA, CODIGOESTAB, DATAHISTORICO, NOMEFANTASIA",
          {
              {1, 1, 2018y / 1 / 1, "Padaria da Esquina"},
          });
}

}  // namespace host::baseline::sample
