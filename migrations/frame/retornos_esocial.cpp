/*
 * Builds one child table of an eSocial return: the key columns are gathered first, and that one
 * list supplies both the table's leading columns and the names of its key.
 */
#include "frame/retornos_esocial.h"

void CriarTabelaRetorno(TnDMConvBase& dm, int evento, std::string_view tabela, std::string_view chaveEstrangeira,
                        const std::vector<Coluna>& colunas, std::initializer_list<const char*> niveis) {
  std::vector<Coluna> chave{
      {"SEQEVENTO", Integer, NotNull},
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
      {"EVENTO", Varchar(30), NotNull},
  };
  // Two levels, for example, make a key of six columns.
  for (const char* nivel : niveis) chave.push_back({nivel, Integer, NotNull});
  std::vector<std::string> campos;
  for (const Coluna& coluna : chave) campos.emplace_back(coluna.name);

  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando Tabela %s...", tabela));
  CriarTabela(dm, tabela, Join(campos, ", "), chave + colunas);
  dm.IncProgresso(Format("Criando constraint %s", chaveEstrangeira));
  // SEQEVENTO and the levels stay out: they only tell apart the rows of one return.
  CriarChaveEstrangeira(dm, tabela, chaveEstrangeira, "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
                        Format("ESOCIALEVENTORETORNO%d", evento), {.onDelete = Cascade});
}
