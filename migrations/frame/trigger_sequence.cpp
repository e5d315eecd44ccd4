/*
 * Puts together the insert trigger that fills a missing key from a sequence, with one body for
 * each kind of server. CorpoDoServidor picks the body for the current connection, and
 * CriarTriggerDeSequence fills in its names and hands it to dm. A given key ahead of the sequence
 * pushes it forward, so that keys drawn later do not collide with it.
 */
#include "frame/trigger_sequence.h"

namespace {

// In every body %0 is the table, %1 its key, %2 the sequence and %3 the other columns.

constexpr std::string_view corpoFirebird =
    "AS\r\n"
    "DECLARE VARIABLE TMP DECIMAL(18,0);\r\n"
    "BEGIN\r\n"
    "  IF (NEW.%1:s IS NULL) THEN\r\n"
    "    NEW.%1:s = GEN_ID(%2:s, 1);\r\n"
    "  ELSE\r\n"
    "  BEGIN\r\n"
    "    TMP = GEN_ID(%2:s, 0);\r\n"
    "    IF (TMP < NEW.%1:s) THEN\r\n"
    "      TMP = GEN_ID(%2:s, NEW.%1:s - TMP);\r\n"
    "  END\r\n"
    "END";

// CURRVAL fails in a session that has not drawn from the sequence yet, so the handler draws once
// to have a value to compare. The loop then draws up to the given key: in steps of one, from 12
// with key 15, it draws 13, 14 and 15.
constexpr std::string_view corpoOracle =
    "AS\r\n"
    "DECLARE TMP NUMBER(18,0);/**/\r\n"
    "BEGIN\r\n"
    "  IF (NEW.%1:s IS NULL) THEN\r\n"
    "    SELECT %2:s.NEXTVAL INTO NEW.%1:s FROM DUAL;/**/\r\n"
    "  ELSE\r\n"
    "    BEGIN\r\n"
    "      EXECUTE IMMEDIATE 'SELECT %2:s.CURRVAL FROM DUAL' INTO TMP;/**/\r\n"
    "    EXCEPTION\r\n"
    "      WHEN OTHERS THEN\r\n"
    "        EXECUTE IMMEDIATE 'SELECT %2:s.NEXTVAL FROM DUAL' INTO TMP;/**/\r\n"
    "    END;/**/\r\n"
    "    WHILE (NEW.%1:s > TMP)\r\n"
    "    LOOP\r\n"
    "      EXECUTE IMMEDIATE 'SELECT %2:s.NEXTVAL FROM DUAL' INTO TMP;/**/\r\n"
    "    END LOOP;/**/\r\n"
    "  END IF;/**/\r\n"
    "END;";

// An INSTEAD OF trigger has to do the insert itself, so both branches write to the table. With the
// current value at 10, a given key of 15 restarts the sequence at 16, while key 9 leaves it alone.
constexpr std::string_view corpoSQLServer =
    "CREATE TRIGGER %0:sBI ON %0:s INSTEAD OF INSERT AS \r\n"
    "BEGIN\r\n"
    "  DECLARE @%1:s AS INTEGER;\r\n"
    "  DECLARE @NOMEGEN AS VARCHAR(30) = '%2:s'\r\n"
    "  SELECT @%1:s = %1:s FROM INSERTED\r\n"
    "  IF (@%1:s IS NULL)\r\n"
    "  BEGIN\r\n"
    "    INSERT INTO %0:s ([%1:s] , %3:s) SELECT NEXT VALUE FOR %2:s, %3:s FROM INSERTED\r\n"
    "  END\r\n"
    "  ELSE\r\n"
    "  BEGIN\r\n"
    "    SELECT @%1:s = MAX(%1:s) FROM INSERTED IF (@%1:s >= (SELECT CAST(CURRENT_VALUE AS BIGINT) FROM SYS.SEQUENCES WHERE NAME = @NOMEGEN))\r\n"
    "    BEGIN\r\n"
    "      SET @%1:s = @%1:s + 1 EXEC ( 'ALTER SEQUENCE ' + @NOMEGEN + ' RESTART WITH ' + @%1:s )\r\n"
    "    END\r\n"
    "    INSERT INTO %0:s SELECT * FROM INSERTED\r\n"
    "  END\r\n"
    "END";

// The sequence is named in public: the function runs with the search path of the session that inserts, where a
// schema of the customer's may come first and hold a sequence of the same name.
constexpr std::string_view corpoPostgreSQL =
    "DECLARE\r\n"
    "  TMP NUMERIC(18,0);\r\n"
    "BEGIN\r\n"
    "  IF (NEW.%1:s IS NULL) THEN\r\n"
    "    NEW.%1:s = NEXTVAL('public.%2:s');\r\n"
    "  ELSE\r\n"
    "    BEGIN\r\n"
    "      SELECT CURRVAL('public.%2:s') INTO TMP;\r\n"
    "    EXCEPTION WHEN OTHERS THEN\r\n"
    "      SELECT LAST_VALUE INTO TMP FROM public.%2:s;\r\n"
    "    END;\r\n"
    "    WHILE (NEW.%1:s > TMP) LOOP\r\n"
    "      SELECT NEXTVAL('public.%2:s') INTO TMP;\r\n"
    "    END LOOP;\r\n"
    "  END IF;\r\n"
    "  RETURN NEW;\r\n"
    "END;";

std::string_view CorpoDoServidor() {
  switch (PegarTipoCon()) {
    case TTipoCon::Firebird: return corpoFirebird;
    case TTipoCon::Oracle: return corpoOracle;
    case TTipoCon::SQLServer: return corpoSQLServer;
    case TTipoCon::PostgreSQL: return corpoPostgreSQL;
  }
  // Reached only by a value outside the four cases.
  throw Exception("Tipo de Conexão Inválida!");
}

}  // namespace

// The body is discarded: the call is made for its exception alone.
void VerificarTipoConexao() { CorpoDoServidor(); }

void CriarTriggerDeSequence(TnDMConvBase& dm, const TriggerDeSequence& trigger) {
  const std::string nome = Format("%sBI", trigger.tabela);
  const std::string corpo = Format(CorpoDoServidor(), trigger.tabela, trigger.chave, trigger.sequence, trigger.colunas);
  // SQL Server's body carries its own CREATE TRIGGER header, which must spell the name as `nome`
  // does; the other bodies start after the header.
  if (PegarTipoCon() == TTipoCon::SQLServer) {
    dm.CriarTRIGGER(nome, trigger.tabela, corpo);
  } else {
    dm.CriarTRIGGER(nome, trigger.tabela, TTipoEventoTrigger::Before, {TVincularComando::Insert}, corpo);
  }
}

void RemoverCampoJobConfiguracao(TnDMConvBase& dm, std::string_view campo, std::string_view colunasRestantes) {
  // The other servers' bodies name only the key and the sequence, so losing another column leaves
  // them valid.
  if (PegarTipoCon() == TTipoCon::SQLServer) {
    CriarTriggerDeSequence(dm, {.tabela = "JOBCONFIGURACAO",
                                .chave = "CODIGOJOBCFG",
                                .sequence = "GENJOBCONFIGURACAO",
                                .colunas = colunasRestantes});
  }
  dm.DeletarCampo("JOBCONFIGURACAO", campo);
}
