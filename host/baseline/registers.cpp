#include "baseline/areas.h"

namespace host::baseline {

void registers(Description& db) {
  db.table("AGENCIA", "CODIGOBANCO, NUMEROAGENCIA",
           {
               {"CODIGOBANCO", Smallint, NotNull},
               {"NUMEROAGENCIA", Smallint, NotNull},
               {"CODIGOAGENCIABANC", Integer},
           });

  db.table("ATIVFEDERAL", "CODIGOATIVFEDERAL",
           {
               {"CODIGOATIVFEDERAL", Varchar(9), NotNull},
               {"DESCRATIVFEDERAL", Varchar(100)},
               {"PERCPARTESAT", Numeric(5, 2)},
           });

  db.table("BANCO", "CODIGOBANCO",
           {
               {"CODIGOBANCO", Smallint, NotNull},
               {"NOMEBANCO", Varchar(50), NotNull},
               {"CODIGOSTR", Integer},
               {"PAGINAINTERNET", Varchar(100)},
               {"NOMEBANCOCOMPL", Varchar(100)},
               {"VALORTRANSFELETRONICA", Numeric(14, 2)},
           });

  db.table("BANCOCONTA", "CODIGOEMPRESA, CODIGOBANCOCONTA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOBANCOCONTA", Integer, NotNull},
               {"CONTACTB", Numeric(10)},
           });

  db.table("CFGEMPRESAGEM", "CODIGOEMPRESA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SOCIORESPCNPJ", Smallint},
           });

  db.table("CFGUSUARIO", "CODIGOUSUARIO, NOMEOBJETO",
           {
               {"CODIGOUSUARIO", Integer, NotNull},
               {"NOMEOBJETO", Varchar(100), NotNull},
               {"CONFIGURACAO", Clob},
           });

  db.table("CONTADOR", "CODIGOCONT",
           {
               {"CODIGOCONT", Smallint, NotNull},
               {"NOMECONT", Varchar(100)},
           });

  db.table("CONTRSOCIALSOCIO", "CODIGOEMPRESA, SEQ, CODIGOSOCIO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOSOCIO", Smallint, NotNull},
               {"QUANTCOTAS", Integer},
           });

  db.table("EMPRESA", "CODIGOEMPRESA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"NOMEEMPRESA", Varchar(100)},
           });

  db.table("ESCRITORIO", "CODIGOESCRIT",
           {
               {"CODIGOESCRIT", Integer, NotNull},
               {"NOMEESCRIT", Varchar(100)},
           });

  db.table("ESTAB", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"NOMEESTAB", Varchar(100)},
               {"SIGLAESTADO", Char(2)},
               {"CODIGOATIVFEDERAL", Varchar(9)},
               {"CODIGOTIPOLOGRAD", Smallint},
               {"TIPOALTERACAOESOCIAL", Smallint},
               {"NOMEESTABCOMPLETO", Varchar(150)},
               {"NOMEFANTASIA", Varchar(100)},
               {"ENDERECOESTAB", Varchar(100)},
               {"NUMENDERESTAB", Integer},
               {"COMPLENDERESTAB", Varchar(50)},
               {"BAIRROENDERESTAB", Varchar(50)},
               {"CODIGOMUNIC", Smallint},
               {"CEPENDERESTAB", Varchar(10)},
               {"TIPOINSCR", Smallint},
               {"INSCRFEDERAL", Varchar(18)},
               {"DESCRATIVFEDESTAB", Varchar(100)},
               {"NUMEROREGIST", Varchar(20)},
               {"INSCRESTAD", Varchar(20)},
               {"CODIGOATIVESTAD", Varchar(10)},
               {"DESCRATIVESTESTAB", Varchar(100)},
               {"CODIGOATIVMUNIC", Varchar(10)},
               {"DESCRATIVMUNESTAB", Varchar(100)},
               {"APELIDOESTAB", Varchar(30)},
               {"DATAALTERENDER", Date},
               {"DDDFONE", Smallint},
               {"NUMEROFONE", Integer},
               {"DDDFAX", Smallint},
               {"NUMEROFAX", Integer},
               {"CAIXAPOSTAL", Varchar(10)},
               {"SIGLAESTADOCXP", Varchar(2)},
               {"CEPCAIXAPOSTAL", Varchar(10)},
               {"EMAIL", Varchar(100)},
               {"PAGINAINTERNET", Varchar(100)},
               {"DATAINICIOATIV", Date},
               {"DATAENCERATIV", Date},
               {"SOCIEDADECONTAPARTICIPACAO", Char(1)},
               {"INSCRICAOSCP", Varchar(18)},
               {"SUFRAMA", Varchar(9)},
               {"CODIGONATURJURID", Smallint},
               {"DATAALTERATIVFED", Date},
               {"TIPOREGIST", Smallint},
               {"DATAREGIST", Date},
               {"OBSERVREGIST", Varchar(100)},
               {"INSCRMUNIC", Varchar(20)},
               {"INSCRIMOBILIARIA", Varchar(20)},
               {"ESPECIEESTAB", Smallint},
               {"INSCRBANCOCENTRAL", Varchar(20)},
               {"INSCRSUSEP", Varchar(20)},
               {"PORTEEMPRESA", Smallint},
               {"INSCRCVM", Varchar(20)},
               {"CODIGOTABFERIADO", Smallint},
               {"VALORNOMINALCOTAS", Numeric(14, 2)},
               {"CAEPF", Varchar(18)},
               {"NOMEAUDITOR", Varchar(100)},
               {"CVMAUDITOR", Varchar(20)},
               {"CAPITALSOCIAL", Numeric(14, 2)},
           });
  db.foreignKey("ESTAB", "FKESTABEMP", "CODIGOEMPRESA", "EMPRESA");

  db.table("ESTABAGENCIA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOBANCO", Smallint, NotNull},
               {"NUMEROAGENCIA", Smallint, NotNull},
               {"NUMEROCONTA", Varchar(20), NotNull},
               {"POSSUICONVENIO", Char(1)},
               {"NUMEROCONTRATO", Varchar(20)},
               {"NUMCONTRHOLERIT", Varchar(20)},
           });

  db.table("ESTABHISTORICO", "CODIGOEMPRESA, CODIGOESTAB, DATAHISTORICO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAHISTORICO", Date, NotNull},
               {"NOMEESTABCOMPLETO", Varchar(150)},
               {"NOMEFANTASIA", Varchar(100)},
               {"CODIGOTIPOLOGRAD", Smallint},
               {"ENDERECOESTAB", Varchar(100)},
               {"NUMENDERESTAB", Integer},
               {"COMPLENDERESTAB", Varchar(50)},
               {"BAIRROENDERESTAB", Varchar(50)},
               {"SIGLAESTADO", Char(2)},
               {"CODIGOMUNIC", Smallint},
               {"CEPENDERESTAB", Varchar(10)},
               {"TIPOINSCR", Smallint},
               {"INSCRFEDERAL", Varchar(18)},
               {"CODIGOATIVFEDERAL", Varchar(9)},
               {"DESCRATIVFEDESTAB", Varchar(100)},
               {"NUMEROREGIST", Varchar(20)},
               {"INSCRESTAD", Varchar(20)},
               {"CODIGOATIVESTAD", Varchar(10)},
               {"DESCRATIVESTESTAB", Varchar(100)},
               {"CODIGOATIVMUNIC", Varchar(10)},
               {"DESCRATIVMUNESTAB", Varchar(100)},
           });
  db.foreignKey("ESTABHISTORICO", "FKESTABHISTORICOESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");

  db.table("ESTADO", "SIGLAESTADO",
           {
               {"SIGLAESTADO", Char(2), NotNull},
               {"NOMEESTADO", Varchar(30)},
           });
  db.rows("ESTADO", "SIGLAESTADO, NOMEESTADO",
          {
              {"AC", "Acre"},        {"AL", "Alagoas"},   {"AM", "Amazonas"},          {"AP", "Amapá"},
              {"BA", "Bahia"},       {"CE", "Ceará"},     {"DF", "Distrito Federal"},  {"ES", "Espírito Santo"},
              {"GO", "Goiás"},       {"MA", "Maranhão"},  {"MG", "Minas Gerais"},      {"MS", "Mato Grosso do Sul"},
              {"MT", "Mato Grosso"}, {"PA", "Pará"},      {"PB", "Paraíba"},           {"PE", "Pernambuco"},
              {"PI", "Piauí"},       {"PR", "Paraná"},    {"RJ", "Rio de Janeiro"},    {"RN", "Rio Grande do Norte"},
              {"RO", "Rondônia"},    {"RR", "Roraima"},   {"RS", "Rio Grande do Sul"}, {"SC", "Santa Catarina"},
              {"SE", "Sergipe"},     {"SP", "São Paulo"}, {"TO", "Tocantins"},
          });

  db.table("HISTORICOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
               {"TIPOEVENTO", Smallint},
               {"DATAEVENTO", Date},
           });

  db.table("HWTAVISO", "TIPOHWTAVISO, NUMEROHWTAVISO",
           {
               {"TIPOHWTAVISO", Char(1), NotNull},
               {"NUMEROHWTAVISO", Integer, NotNull},
           });

  db.table("HWTAVISODESTIN", "TIPOHWTAVISO, NUMEROHWTAVISO, CODIGOUSUARIO",
           {
               {"TIPOHWTAVISO", Char(1), NotNull},
               {"NUMEROHWTAVISO", Integer, NotNull},
               {"CODIGOUSUARIO", Integer, NotNull},
           });

  db.table("MUNICIPIO", "SIGLAESTADO, CODIGOMUNIC",
           {
               {"SIGLAESTADO", Char(2), NotNull},
               {"CODIGOMUNIC", Smallint, NotNull},
               {"NOMEMUNIC", Varchar(100)},
               {"CODIGORAIS", Integer},
               {"CODIGOMUNICIPIO", Integer},
           });

  db.table("OPCAOSISTEMA", "CODIGOOPCAOSISTEMA",
           {
               {"CODIGOOPCAOSISTEMA", Smallint, NotNull},
               {"VERSAOLEIAUTEESOCIAL", Smallint},
               {"ORDEMEVENTO", Smallint},
               {"NOMEUSUARIOORDEMEVENTO", Varchar(50)},
               {"DESCRICAODARFCOTAS", Char(1)},
               {"COMITARTRANSACAOAUTO", Char(1)},
               {"VERSAOLEIAUTEEFDREINF", Smallint},
               {"ESOCIALDATAPRODSIMPLIFICADO", Date},
           });
  db.rows("OPCAOSISTEMA", "CODIGOOPCAOSISTEMA",
          {
              {1},
          });

  db.table("ORDEMHISTORICO", "TABELAHISTORICO, ORDEM",
           {
               {"TABELAHISTORICO", Varchar(31), NotNull},
               {"ORDEM", Integer, NotNull},
           });

  db.table("ORDEMHISTORICOPREDADOS", "TABELAHISTORICO, ORDEM",
           {
               {"TABELAHISTORICO", Varchar(31), NotNull},
               {"ORDEM", Integer, NotNull},
           });

  db.table("ORGAOEMISSOR", "CODIGOORGAOEMISSOR",
           {
               {"CODIGOORGAOEMISSOR", Smallint, NotNull},
               {"SIGLAORGAOEMISSOR", Varchar(10)},
           });

  db.table("PAIS", "CODIGOPAIS",
           {
               {"CODIGOPAIS", Smallint, NotNull},
               {"NOMEPAIS", Varchar(60)},
               {"CODIGOPAISESOCIAL", Smallint},
           });

  db.table("PESSOA", "CODIGOPESSOA",
           {
               {"CODIGOPESSOA", Integer, NotNull},
               {"INSCRFEDERAL", Varchar(18)},
               {"SIGLAESTADO", Char(2)},
               {"NOMEPESSOA", Varchar(100)},
           });

  db.table("PESSOAPRODUTORRURAL", "CODIGOPESSOA",
           {
               {"CODIGOPESSOA", Integer, NotNull},
               {"CODIGOPESSOAJURIDICA", Integer, NotNull},
           });

  db.table("SOCIO", "CODIGOEMPRESA, CODIGOSOCIO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOSOCIO", Smallint, NotNull},
               {"NOMESOCIO", Varchar(100)},
               {"QUANTCOTAS", Integer},
           });

  db.table("TIPOLOGRADOURO", "CODIGOTIPOLOGRAD",
           {
               {"CODIGOTIPOLOGRAD", Smallint, NotNull},
               {"DESCRTIPOLOGRAD", Varchar(30)},
           });

  db.table("USUARIO", "CODIGOUSUARIO",
           {
               {"CODIGOUSUARIO", Smallint, NotNull},
               {"NOMEUSUARIO", Varchar(50)},
           });
}

}  // namespace host::baseline
