/*
 * Declares the baseline ESOCIAL tables, with their keys, indexes, foreign keys and a few starting
 * rows, by passing them one after another to a Description. The tables stand in alphabetical
 * order, not in dependency order, so some foreign keys name a parent that is declared further
 * down. Most of the tables hang on the pair CODIGOEMPRESA and CODIGOESOCIALTRANSACAO, which is the
 * key of ESOCIALTRANSACAO. The one piece of engine-specific SQL, a delete trigger on that table,
 * is kept in a separate function and handed over as a callback, because it needs a TnDMConvBase to
 * run on.
 */
#include "baseline/areas.h"

namespace host::baseline {
namespace {

// A transaction that has got past its first status may not be deleted.
void protectSentTransactions(TnDMConvBase& dm) {
  // Shared by the engines that can run a trigger before the delete. Only the body differs between
  // them, so the trigger name, table, timing and event are fixed here. SQL Server doesn't use it
  // and passes a whole CREATE TRIGGER statement instead.
  const auto create = [&](std::string_view body) {
    dm.CriarTRIGGER("ESOCIALTRANSACAOBD", "ESOCIALTRANSACAO", TTipoEventoTrigger::Before, {TVincularComando::Delete},
                    body);
  };

  // STATUS may be null, and in SQL a comparison with null is not true, so a row without a status
  // can still be deleted. With STATUS 1 the delete goes through, with 2 it is refused. There is no
  // default branch: a connection type not listed here gets no trigger. The message text is the
  // same in the four branches, so keep them in step when changing it.
  switch (PegarTipoCon()) {
    case TTipoCon::Firebird:
      // Firebird raises errors through named exception objects. The exception has to exist before
      // the trigger is created, since the trigger body refers to it by name.
      dm.ExecutarSQL("create exception EXTRANSACAOENVIADA 'Transação já enviada'");
      return create("AS BEGIN IF (OLD.STATUS > 1) THEN EXCEPTION EXTRANSACAOENVIADA; END");
    case TTipoCon::Oracle:
      // Oracle reserves -20000 to -20999 for errors raised by applications, so the number has to
      // stay within that range.
      return create(
          "AS BEGIN IF OLD.STATUS > 1 THEN RAISE_APPLICATION_ERROR(-20001, 'Transação já enviada'); END IF; END;");
    case TTipoCon::SQLServer:
      // SQL Server has no BEFORE triggers, so this one fires after the delete and the error undoes
      // it. It fires once per statement, not once per row, and DELETED holds all the removed rows.
      // EXISTS therefore refuses the whole statement if a single row has STATUS above 1: deleting
      // rows with 1, 1 and 2 removes none of them. THROW needs an error number of at least 50000.
      return dm.CriarTRIGGER(
          "ESOCIALTRANSACAOBD", "ESOCIALTRANSACAO",
          "CREATE TRIGGER ESOCIALTRANSACAOBD ON ESOCIALTRANSACAO AFTER DELETE AS "
          "IF EXISTS (SELECT 1 FROM DELETED WHERE STATUS > 1) THROW 50001, 'Transação já enviada', 1");
    case TTipoCon::PostgreSQL:
      // RETURN OLD is what lets a permitted delete go on. In PostgreSQL a row trigger that runs
      // before the delete and returns null skips the row without any error.
      return create("BEGIN IF OLD.STATUS > 1 THEN RAISE EXCEPTION 'Transação já enviada'; END IF; RETURN OLD; END;");
  }
}

}  // namespace

void esocial(Description& db) {
  // The second argument lists the key columns, and they are declared NotNull in the column list.
  // With DATAINICIAL in the key a company can have several configurations, one for each starting
  // date.
  db.table("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"TIPOAMBIENTE", Smallint},
               {"FASEAMENTO", Smallint},
           });

  db.table("ESOCIALDADOS", "",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"CAMPO", Varchar(50), NotNull},
               {"VALOR", Varchar(255)},
           });
  // Serves the lookup of all the CAMPO and VALOR pairs of one transaction. It is a plain index, so
  // it doesn't stop the same CAMPO from appearing twice for a transaction.
  db.index("ESOCIALDADOS", "IXESOCIALDADOSTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO");

  // Holds at most one row per transaction, unlike ESOCIALDADOSS2206, whose key also takes in
  // CODIGOFUNCCONTR and so allows several.
  db.table("ESOCIALDADOSS1299", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"PERAPUR", Date},
           });

  db.table("ESOCIALDADOSS2206", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date},
           });
  // The table key has the transaction ahead of CODIGOFUNCCONTR, so it is of little help when a
  // search starts from CODIGOFUNCCONTR. This index puts that column straight after the company and
  // then sorts by date.
  db.index("ESOCIALDADOSS2206", "IDXESOCIALDADOSS2206EMPFUDATA", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL");

  // DATAINICIAL and DATAFINAL are outside the key, so a code has one period only. A changed period
  // overwrites the old one instead of adding a row.
  db.table("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL",
           {
               {"CODIGOEVENTOESOCIAL", Integer, NotNull},
               {"NATUREZA", Varchar(255)},
               {"DATAINICIAL", Date},
               {"DESCRICAO", Varchar(1000)},
               {"DATAFINAL", Date},
           });

  db.table("ESOCIALEVENTODOMESTMEI", "CODIGOEVENTOESOCIALDOMESTMEI",
           {
               {"CODIGOEVENTOESOCIALDOMESTMEI", Integer, NotNull},
               {"DESCRICAODOMESTMEI", Varchar(255)},
           });

  // IDEVENTO is part of the key, so one transaction can keep several returns for the same EVENTO.
  // The numbered ESOCIALEVENTORETORNO tables below leave it out and hold at most one row per
  // transaction and EVENTO.
  db.table("ESOCIALEVENTORETORNO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, IDEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"IDEVENTO", Varchar(36), NotNull},
           });

  db.table("ESOCIALEVENTORETORNO5001", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALEVENTORETORNO5002", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALEVENTORETORNO5003", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALEVENTORETORNO5011", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALEVENTORETORNO5012", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  // Top of a small tree of tables. Deleting a row here cascades to the ESOCIALRET5013 tables, in
  // part through a middle level, so callers needn't clear the details first.
  db.table("ESOCIALEVENTORETORNO5013", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"TPINSC", Smallint},
               {"NRINSC", Varchar(15)},
           });

  // One row for each mix of TIPOAMBIENTE, CODIGOFASEAMENTO and TIPOEVENTO. There is no company in
  // the key, so the dates are shared by all companies.
  db.table("ESOCIALFASEAMENTO", "TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO",
           {
               {"TIPOAMBIENTE", Smallint, NotNull},
               {"CODIGOFASEAMENTO", Smallint, NotNull},
               {"TIPOEVENTO", Smallint, NotNull},
               {"DATAENVIO", Date},
               {"DATA", Date},
           });

  db.table("ESOCIALINCIRRF", "CODIGOINCIRRF",
           {
               {"CODIGOINCIRRF", Smallint, NotNull},
               {"DATAINICIAL", Date},
               {"DATAFINAL", Date},
               {"DESCRICAO", Varchar(255)},
           });

  db.table("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO",
           {
               {"CODIGOMOTIVOAFASTAMENTO", Smallint, NotNull},
               {"DATATERMINO", Date},
               {"DESCRICAOMOTIVOAFASTAMENTO", Varchar(1000)},
               {"DATAINICIO", Date},
           });

  db.table("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG",
           {
               {"CODIGOMOTIVODESLIG", Smallint, NotNull},
               {"DESCRICAOMOTIVODESLIG", Varchar(1000)},
               {"DATAINICIO", Date},
               {"DATATERMINO", Date},
           });

  db.table("ESOCIALPRECED", "ESCRITURACAO, EVENTO",
           {
               {"ESCRITURACAO", Smallint, NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"ORDEM", Integer},
               {"UTILIZANOVAESTRUTURADADOS", Char(1)},
           });
  // Numbers the events from 0 in list order: R-1000 gets 0, R-1070 gets 1 and R-9000, the last,
  // gets 12. The position in the list is thus data: adding an event in the middle shifts the ORDEM
  // of those after it. A repeated event would clash with the key, as ESCRITURACAO is 2 for all of
  // them.
  int order = 0;
  for (const char* event : {"R-1000", "R-1070", "R-2010", "R-2020", "R-2030", "R-2040", "R-2050", "R-2060", "R-2070",
                            "R-2098", "R-2099", "R-3010", "R-9000"}) {
    db.rows("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS", {{2, event, order++, "0"}});
  }

  db.table("ESOCIALRET5001IDEESTABLOT", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"CODLOTACAO", Varchar(30)},
           });

  // No foreign key ties the ESOCIALRET5003 tables to ESOCIALEVENTORETORNO5003 here, so nothing
  // declared in this function removes their rows when the return is deleted.
  db.table("ESOCIALRET5003BASEPERANTE", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5003BASEPERAPUR", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5003IDEESTABLOT", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"CODLOTACAO", Varchar(30)},
           });

  db.table("ESOCIALRET5003INFBPERANTE", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5003INFODPSPERANTE", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5003INFOTRABFGTS", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5011IDEESTAB", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"SEQESTAB", Integer, NotNull},
           });

  db.table("ESOCIALRET5011IDELOTACAO", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"CODLOTACAO", Varchar(30)},
           });

  db.table("ESOCIALRET5013BASEPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQINFBPERANTE, SEQEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"SEQINFBPERANTE", Integer, NotNull},
               {"SEQEVENTO", Integer, NotNull},
           });
  // The child's SEQINFBPERANTE points to the parent's SEQEVENTO, so the parent columns have to be
  // spelled out. The child has a SEQEVENTO too, but that numbers its own rows: a child with
  // SEQINFBPERANTE 2 and SEQEVENTO 5 belongs to parent 2. The parent is declared further down, so
  // the constraint can only be created once both tables exist.
  db.foreignKey("ESOCIALRET5013BASEPERANTE", "FKBASEPERANTEINFOBPERANTE",
                "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQINFBPERANTE", "ESOCIALRET5013INFBPERANTE",
                "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO", {.onDelete = Cascade});

  db.table("ESOCIALRET5013BASEPERAPUR", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"SEQEVENTO", Integer, NotNull},
           });
  // The parent columns are left out because the names match the key of ESOCIALEVENTORETORNO5013.
  // Each 5013 detail table has just one cascading parent, which matters on SQL Server, as it
  // rejects a table that can be reached by more than one cascade path.
  db.foreignKey("ESOCIALRET5013BASEPERAPUR", "FKBASEPERAPURRETORNO5013",
                "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5013", {.onDelete = Cascade});

  db.table("ESOCIALRET5013DPSPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQINFODPSPERANTE, SEQEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"SEQINFODPSPERANTE", Integer, NotNull},
               {"SEQEVENTO", Integer, NotNull},
           });
  // Same pattern as for ESOCIALRET5013BASEPERANTE: SEQINFODPSPERANTE picks the parent row and
  // SEQEVENTO numbers the rows below it.
  db.foreignKey("ESOCIALRET5013DPSPERANTE", "FKESOCIALRET5013DPSPERANTE",
                "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQINFODPSPERANTE", "ESOCIALRET5013INFODPSPERANTE",
                "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO", {.onDelete = Cascade});

  db.table("ESOCIALRET5013DPSPERAPUR", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"SEQEVENTO", Integer, NotNull},
           });
  db.foreignKey("ESOCIALRET5013DPSPERAPUR", "FKDPSPERAPURRETORNO5013", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
                "ESOCIALEVENTORETORNO5013", {.onDelete = Cascade});

  db.table("ESOCIALRET5013INFBPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"SEQEVENTO", Integer, NotNull},
           });
  // Middle level of the cascade: a deleted return removes these rows, and they in turn remove
  // those of ESOCIALRET5013BASEPERANTE.
  db.foreignKey("ESOCIALRET5013INFBPERANTE", "FKINFBPERANTERETORNO5013",
                "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5013", {.onDelete = Cascade});

  db.table("ESOCIALRET5013INFODPSPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
               {"SEQEVENTO", Integer, NotNull},
           });
  db.foreignKey("ESOCIALRET5013INFODPSPERANTE", "FKINFODPSPERANTRETORNO5013",
                "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5013", {.onDelete = Cascade});

  // STATUS decides whether a row may be deleted, through the trigger registered below. Numeric(18)
  // leaves room for codes far beyond a 32-bit integer but still fits a 64-bit one.
  db.table("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30)},
               {"DATA", Date},
               {"STATUS", Smallint},
           });
  // The trigger can't be created before its table is there, so the function is passed on to be
  // called with the connection instead of being run at this point.
  db.last(protectSentTransactions);

  db.table("FILPROCAMBIENTEDISTINTO", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
           });

  db.table("IMPPORTALESOCIALS1020", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
           });
  // In spite of the prefix in its name this is an index, not a foreign key, so it doesn't check
  // that the company exists.
  db.index("IMPPORTALESOCIALS1020", "FKIMPPORTALESOCIALS1020EMP", "CODIGOEMPRESA");

  db.table("IMPPORTALESOCIALS1040", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
           });
  db.index("IMPPORTALESOCIALS1040", "FKIMPPORTALESOCIALS1040EMP", "CODIGOEMPRESA");

  // In its standard setting Oracle allows at most 4000 bytes in a VARCHAR2 column, so DESCRICAO
  // can't simply be made longer there.
  db.table("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL",
           {
               {"CODIGOMSGSISTEMAESOCIAL", Integer, NotNull},
               {"STATUSTRANSACAOESOCIAL", Smallint},
               {"DESCRICAO", Varchar(4000)},
           });

  db.table("PROCESSOJUDADM", "CODIGOEMPRESA, CODIGOPROCESSOJUDADM",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPROCESSOJUDADM", Integer, NotNull},
           });

  db.table("PROCESSOJUDADMINDICSUSP", "CODIGOEMPRESA, CODIGOPROCESSOJUDADM, CODIGOINDICSUSP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPROCESSOJUDADM", Integer, NotNull},
               {"CODIGOINDICSUSP", Integer, NotNull},
           });
  // No onDelete option is given, unlike for the 5013 tables, so don't count on the deletion of a
  // PROCESSOJUDADM row to clear its rows here.
  db.foreignKey("PROCESSOJUDADMINDICSUSP", "FKPROCESSOJUDADMINDICSUSP", "CODIGOEMPRESA, CODIGOPROCESSOJUDADM",
                "PROCESSOJUDADM");
}

}  // namespace host::baseline
