/*
 * Fills a Description with the accounting tables, their foreign keys and, on PostgreSQL, a set of
 * triggers. Nothing reaches the database while accounting() runs: the calls queue work that
 * Description::apply() does later in stages, first the tables with their primary keys, then the
 * foreign keys, and the triggers last. That is why a foreign key may name a table described
 * further down. The area brings no rows of its own.
 */
#include "baseline/areas.h"

namespace host::baseline {

// install() runs this for a new database and columnType() again for its lookup, so describing must
// have no effect beyond `db`. The one question to the connection stands inside the work given to
// last(), which columnType() does not run.
void accounting(Description& db) {
  db.table("CAIXACONTA", "CODIGOEMPRESA, CODIGOCAIXACONTA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOCAIXACONTA", Smallint, NotNull},
           });

  db.table("CFGCONCILIACAOBANCARIA", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALIDARSALDO", Char(1)},
           });

  // CONTACTB is Numeric(10) here and in the other tables of this area that have it: ten digits
  // reach 9,999,999,999, past the 2,147,483,647 of a 32-bit integer. A new column that is to match
  // it needs the same type.
  db.table("CFGDMPLCONTA", "CODIGOEMPRESA, CODIGODMPL, CONTACTB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGODMPL", Smallint, NotNull},
               {"CONTACTB", Numeric(10), NotNull},
           });

  db.table("CFGDRE", "CODIGOEMPRESA, CODIGODRE",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGODRE", Smallint, NotNull},
               {"DESCRICAO", Varchar(100)},
           });

  // The start date is in the key, so a company may have several rows, while DATAFINALEXERC may be
  // null and a reader must allow for that.
  db.table("CFGEMPRESACTB", "CODIGOEMPRESA, DATAINICIALEXERC",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATAINICIALEXERC", Date, NotNull},
               {"DATAFINALEXERC", Date},
           });

  db.table("CFGEMPRESAPAT", "CODIGOEMPRESA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
           });

  // SEQLCTOBANC counts within a day: number 1 may occur for the same account on two dates.
  // CONCBANCLCTOBANC refers to these five key columns, so a change of the key must be made there
  // and in its foreign key too.
  db.table("CONCBANCLCTO", "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CONTACTB", Numeric(10), NotNull},
               {"DATALCTOBANC", Date, NotNull},
               {"SEQLCTOBANC", Integer, NotNull},
               {"VALORLCTOBANC", Numeric(14, 2)},
           });

  db.table("CONCBANCLCTOBANC", "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CONTACTB", Numeric(10), NotNull},
               {"DATALCTOBANC", Date, NotNull},
               {"SEQLCTOBANC", Integer, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  // This form uses the same column names on both sides, and they must be the whole primary key of
  // CONCBANCLCTO, since a foreign key needs a unique target. SEQ stays out of it, so one
  // CONCBANCLCTO row may have rows with SEQ 1, 2 and so on here.
  db.foreignKey("CONCBANCLCTOBANC", "FKCONCBANCLCTOBANC",
                "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC", "CONCBANCLCTO");

  db.table("CONFIGURACAOVAN", "CODIGOCONFIGURACAOVAN",
           {
               {"CODIGOCONFIGURACAOVAN", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });

  // NUMERODCTOCR is unique within a CODIGOESCRIT: document "100" of 1 and of 2 are two rows. As it
  // is text, "0100" and "100" differ as well.
  db.table("CONTARECEBER", "CODIGOESCRIT, NUMERODCTOCR",
           {
               {"CODIGOESCRIT", Smallint, NotNull},
               {"NUMERODCTOCR", Varchar(20), NotNull},
               {"CODIGOCLIENTE", Integer},
               {"DATAVCTOCR", Date},
               {"DATAHORALCTO", Timestamp},
               {"CODIGOCAIXAPLANO", Integer},
               {"OBSERVCR", Varchar(100)},
               {"ORIGEMDADO", Smallint},
               {"STATUSCR", Smallint},
               {"VALORCR", Numeric(14, 2)},
           });

  db.table("CONTARECEBIDA", "CODIGOESCRIT, NUMERODCTOCR, SEQCR",
           {
               {"CODIGOESCRIT", Smallint, NotNull},
               {"NUMERODCTOCR", Varchar(20), NotNull},
               {"SEQCR", Smallint, NotNull},
               {"VALORRCTOCR", Numeric(14, 2)},
               {"JURORCTOCR", Numeric(14, 2)},
               {"MULTARCTOCR", Numeric(14, 2)},
               {"DESCONTORCTOCR", Numeric(14, 2)},
           });
  // SEQCR is not part of the reference, so rows with SEQCR 1 and 2 may both point at document
  // "100". No options are given, so the defaults of OpcoesChave hold.
  db.foreignKey("CONTARECEBIDA", "FKCONTARECEBIDACONTARECEBER", "CODIGOESCRIT, NUMERODCTOCR", "CONTARECEBER");

  db.table("DEFPLANOESPEC", "CODIGOEMPRESA, CONTACTB, TIPOCONTA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CONTACTB", Numeric(10), NotNull},
               {"TIPOCONTA", Smallint, NotNull},
           });

  // Keyed like DEFPLANOESPEC but without CODIGOEMPRESA, so a row belongs to no company in
  // particular. TIPOCONTA is in both keys, which lets one account have several types.
  db.table("DEFPLANOPADRAO", "CONTACTB, TIPOCONTA",
           {
               {"CONTACTB", Numeric(10), NotNull},
               {"TIPOCONTA", Smallint, NotNull},
           });

  db.table("ECFCONTAPARTEB", "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, CODIGOOPERACAOFIS, DATALCTOFIS, CODIGOCONTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"TIPOIMPOSTO", Char(1), NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"CODIGOCONTAB", Smallint, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  // ECFLCTOPARTEA is described only further down, which works because foreign keys wait for the
  // tables. With the cascade, deleting an ECFLCTOPARTEA row takes its rows here along: if it has
  // CODIGOCONTAB 1 and 2, both go.
  db.foreignKey("ECFCONTAPARTEB", "FKECFCTAPARTEBLCTOPARTEA",
                "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, CODIGOOPERACAOFIS, DATALCTOFIS", "ECFLCTOPARTEA",
                {.onDelete = Cascade});

  db.table("ECFIDENTCONTAPARTEB", "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"TIPOIMPOSTO", Char(1), NotNull},
               {"CODIGOCONTAB", Smallint, NotNull},
               {"DESCRICAO", Varchar(100)},
           });

  db.table("ECFLCTOPARTEA", "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, CODIGOOPERACAOFIS, DATALCTOFIS",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"TIPOIMPOSTO", Char(1), NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"VALOR", Numeric(14, 2)},
           });

  // INDVALORLCTO and VALORLCTO are NOT NULL and get no default here, so an insert must give both.
  db.table("ECFLCTOPARTEBSEMREFLEXO", "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"TIPOIMPOSTO", Char(1), NotNull},
               {"CODIGOCONTAB", Smallint, NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"INDVALORLCTO", Varchar(2), NotNull},
               {"VALORLCTO", Numeric(14, 2), NotNull},
           });
  // Stand-ins for the triggers that keep the part-B totals, on PostgreSQL only.
  db.last([](TnDMConvBase& dm) {
    // Asked when the work runs, not while describing; on other servers this step does nothing.
    // postgresqlTriggers() is to name what is made past this line, so names and tables must stay
    // in step with it.
    if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
    // The function comes first, as PostgreSQL refuses a trigger whose function does not exist.
    dm.ExecutarSQL(
        "create function ecflctopartebsemreflexof() returns trigger language plpgsql "
        "as 'begin return new; end'");
    // PostgreSQL ignores what an after-row trigger returns, but a plpgsql trigger function that
    // ends without a return raises, so the function still needs its `return new`.
    dm.ExecutarSQL(
        "create trigger ecflctopartebsemreflexoai after insert on ECFLCTOPARTEBSEMREFLEXO "
        "for each row execute function ecflctopartebsemreflexof()");
    using enum TTipoEventoTrigger;
    using enum TVincularComando;
    dm.CriarTRIGGER("ECFLCTOPARTEBSEMREFLEXOAU", "ECFLCTOPARTEBSEMREFLEXO", After, {Update}, "BEGIN RETURN NEW; END;");
    // A before-delete trigger must return OLD: NEW is null on a delete, and a null from a before
    // trigger makes PostgreSQL skip the row without an error, so the delete would remove nothing.
    dm.CriarTRIGGER("ECFLCTOPARTEBSEMREFLEXOBD", "ECFLCTOPARTEBSEMREFLEXO", Before, {Delete}, "BEGIN RETURN OLD; END;");
    // Returning NEW lets the update go on with its new values; OLD here would write the old ones
    // back.
    dm.CriarTRIGGER("ECFLCTOPARTEBSEMREFLEXOBU", "ECFLCTOPARTEBSEMREFLEXO", Before, {Update}, "BEGIN RETURN NEW; END;");
  });

  // The four amounts may be null, and in SQL 100.00 plus null is null, so a total needs nulls
  // replaced by zero first.
  db.table("ECFMOVCONTAPARTEB", "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB, DATASALDO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"TIPOIMPOSTO", Char(1), NotNull},
               {"CODIGOCONTAB", Smallint, NotNull},
               {"DATASALDO", Date, NotNull},
               {"VLRCREDPARTEA", Numeric(14, 2)},
               {"VLRDEBPARTEA", Numeric(14, 2)},
               {"VLRCREDPARTEB", Numeric(14, 2)},
               {"VLRDEBPARTEB", Numeric(14, 2)},
           });

  // CODIGOESCRIT, NUMERODCTOCR and SEQCR repeat the key of CONTARECEBIDA with the same types, but
  // no foreign key ties them here.
  db.table("FPRACERTOCXFINCR", "CODIGOESCRIT, CODIGOACERTO, NUMERODCTOCR, SEQCR",
           {
               {"CODIGOESCRIT", Smallint, NotNull},
               {"CODIGOACERTO", Integer, NotNull},
               {"NUMERODCTOCR", Varchar(20), NotNull},
               {"SEQCR", Smallint, NotNull},
           });

  db.table("HISTORICOCTB", "CODIGOHISTCTB",
           {
               {"CODIGOHISTCTB", Smallint, NotNull},
               {"DESCRHISTCTB", Varchar(100)},
           });

  db.table("LCTOBEM", "CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CHAVELCTOBEM", Numeric(10), NotNull},
           });

  db.table("LCTOCTB", "CODIGOEMPRESA, CHAVELCTOCTB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOCTB", Numeric(10), NotNull},
               {"TRANSCTB", Numeric(10)},
           });

  // The key is that of LCTOCTB, without a foreign key to it, so a row can stay here when LCTOCTB
  // has none with that key.
  db.table("LCTOCTBEXCLUIDO", "CODIGOEMPRESA, CHAVELCTOCTB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOCTB", Numeric(10), NotNull},
           });

  db.table("LCTOCTBRECSAL", "CODIGOEMPRESA, CHAVELCTOCTB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOCTB", Numeric(10), NotNull},
           });

  // CHAVENFE has room for 44 characters, the length of an NF-e access key.
  db.table("LCTODOCUMENTOFISCAL", "CODIGODOCUMENTOFISCAL",
           {
               {"CODIGODOCUMENTOFISCAL", Integer, NotNull},
               {"CODIGOPESSOA", Integer},
               {"NUMERONF", Integer},
               {"ESPECIENF", Varchar(5)},
               {"SERIENF", Varchar(4)},
               {"SUBSERIENF", Varchar(2)},
               {"DATALCTO", Date},
               {"VALORCONTABIL", Numeric(14, 2)},
               {"EMITENTENF", Char(1)},
               {"CDMODELO", Varchar(2)},
               {"CHAVENFE", Varchar(44)},
           });

  db.table("OPCAOSPEDCTBDET", "CODIGOEMPRESA, DATAOPCAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATAOPCAO", Date, NotNull},
           });

  db.table("ORIGEMLCTOCTB", "CODIGOORIGLCTOCTB",
           {
               {"CODIGOORIGLCTOCTB", Varchar(2), NotNull},
               {"DESCRORIGLCTOCTB", Varchar(50)},
           });

  db.table("PATBEM", "CODIGOEMPRESA, CODIGOBEM",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOBEM", Integer, NotNull},
               {"NUMEROBEM", Integer},
               {"ADICAO", Smallint},
           });

  db.table("PATBEMDOCUMENTOFISCAL", "CODIGOBEM, CODIGODOCUMENTOFISCAL",
           {
               {"CODIGOBEM", Integer, NotNull},
               {"CODIGODOCUMENTOFISCAL", Integer, NotNull},
               {"TIPODOCUMENTO", Smallint},
           });

  db.table("PATENCCONTACONTABIL", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
               {"DATAINICIAL", Date},
               {"DATAFINAL", Date},
           });

  db.table("PLANOESPEC", "CODIGOEMPRESA, CONTACTB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CONTACTB", Numeric(10), NotNull},
               {"DESCRCONTA", Varchar(100)},
           });

  // CLASSIFCONTAANTERIOR is NOT NULL, so an account without one has no row here; a query from
  // PLANOESPEC needs a left join to keep such accounts.
  db.table("PLANOESPECPLANOANTERIOR", "CODIGOEMPRESA, CONTACTB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CONTACTB", Numeric(10), NotNull},
               {"CLASSIFCONTAANTERIOR", Varchar(30), NotNull},
           });

  db.table("PLANOESPECPLANOERP", "CODIGOEMPRESA, CONTACTB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CONTACTB", Numeric(10), NotNull},
               {"DESCRCTBERP", Varchar(100), NotNull},
           });
}

}  // namespace host::baseline
