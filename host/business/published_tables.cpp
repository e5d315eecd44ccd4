#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include "business/published_files.h"
#include "host/error.h"
#include "host/text.h"

namespace host::published {
namespace {

struct Source {
  TabelaPublicada table;
  std::string_view file;
  std::string_view title;
  bool numericCodes = true;
};

using enum TabelaPublicada;
constexpr Source sources[]{
    {ParteDoCorpoAtingida, "esocial-13-parte-do-corpo-atingida.tsv", "Tabela 13 do eSocial"},
    {AgenteCausador, "esocial-14-agente-causador.tsv", "Tabela 14 do eSocial"},
    {SituacaoGeradora, "esocial-15-situacao-geradora.tsv", "Tabela 15 do eSocial"},
    {SituacaoGeradoraAcidente, "esocial-16-situacao-geradora-acidente.tsv", "Tabela 16 do eSocial"},
    {NaturezaDaLesao, "esocial-17-natureza-da-lesao.tsv", "Tabela 17 do eSocial"},
    {MotivosDeAfastamento, "esocial-18-motivos-de-afastamento.tsv", "Tabela 18 do eSocial"},
    {AgentesNocivos, "esocial-24-agentes-nocivos.tsv", "Tabela 24 do eSocial", false},
    {ProcedimentosDiagnosticos, "esocial-27-procedimentos-diagnosticos.tsv", "Tabela 27 do eSocial"},
    {Treinamentos, "esocial-28-treinamentos.tsv", "Tabela 28 do eSocial"},
    {UnidadesDeMedida, "esocial-unidades-de-medida.tsv", "Unidades de medida do eSocial"},
    {NaturezaDeRendimentos, "reinf-01-natureza-de-rendimentos.tsv", "Tabela 01 da EFD-Reinf"},
    {SubclassesCNAE, "cnae-subclasses.tsv", "Subclasses da CNAE", false},
    {CodigosDeReceitaAM, "sped-am-codigos-de-receita.tsv", "Receitas do Amazonas"},
};

struct Table {
  std::vector<LinhaPublicada> rows;
  std::unordered_map<std::string, std::size_t> rowOfCode;
};

std::map<TabelaPublicada, Table> atHand;
std::set<TabelaPublicada> askedInVain;

const Source& sourceOf(TabelaPublicada table) { return *std::ranges::find(sources, table, &Source::table); }

const Table& ask(TabelaPublicada table) {
  static const Table none;
  if (const auto found = atHand.find(table); found != atHand.end()) return found->second;
  askedInVain.insert(table);
  return none;
}

/// "0111-3/01", "0111301" and 111301 are one code.
std::string bareCode(std::string code) {
  std::erase_if(code, [](unsigned char c) { return std::isalnum(c) == 0; });
  return code.erase(0, code.find_first_not_of('0'));
}

bool isNumber(std::string_view code) {
  return code.size() <= 9 && code.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isUtf8Text(std::string_view text) {
  int pending = 0;
  for (unsigned char byte : text) {
    const bool continues = (byte & 0xC0) == 0x80;
    if (continues != (pending > 0) || byte == 0 || byte == 0xC0 || byte == 0xC1 || byte > 0xF4) return false;
    pending = continues ? pending - 1 : (byte >= 0xC0) + (byte >= 0xE0) + (byte >= 0xF0);
  }
  return pending == 0;
}

Table read(const std::filesystem::path& path, const Source& source) {
  std::ifstream file(path);
  if (!file || !std::filesystem::is_regular_file(path)) throw Exception(Format("cannot read %s", path.string()));

  Table table;
  std::vector<std::string> header;
  int number = 0;
  const auto require = [&](bool sound, std::string_view fault) {
    if (!sound) throw Exception(Format("%s, line %d: %s", path.string(), std::max(number, 1), fault));
  };
  for (std::string line; std::getline(file, line);) {
    // Spreadsheets save with a byte order mark and with carriage returns.
    if (++number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (line.ends_with('\r')) line.pop_back();
    if (line.empty()) continue;
    require(isUtf8Text(line), "the text is not UTF-8");

    const std::vector<std::string> fields = Split(line, '\t');
    if (header.empty()) {
      header = fields;
      require(header.size() >= 2 && header[0] == "code" && header[1] == "description",
              "the header must begin with the columns code and description, separated by a tab");
      continue;
    }
    require(fields.size() == header.size(), Format("expected %d columns, found %d", header.size(), fields.size()));
    LinhaPublicada row{Trim(fields[0]), Trim(fields[1])};
    require(!row.code.empty() && !row.description.empty(), "the code or the description is empty");
    require(!source.numericCodes || isNumber(row.code), "the code is not a number of up to nine digits");
    if (header.size() > 2 && header[2] == "application") row.application = Trim(fields[2]);
    table.rowOfCode[bareCode(row.code)] = table.rows.size();
    table.rows.push_back(std::move(row));
  }
  require(!file.bad(), "the file cannot be read to its end");
  require(!table.rows.empty(), "the table has no rows");
  return table;
}

}  // namespace

std::string_view fileName(TabelaPublicada table) { return sourceOf(table).file; }

void load(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) throw Exception(Format("%s is not a folder", folder.string()));
  std::map<TabelaPublicada, Table> tables;
  for (const Source& source : sources) {
    const std::filesystem::path path = folder / source.file;
    if (std::filesystem::exists(path)) tables[source.table] = read(path, source);
  }
  unload();
  atHand = std::move(tables);
}

void unload() {
  atHand.clear();
  askedInVain.clear();
}

std::vector<std::string> lacking() {
  std::vector<std::string> files;
  for (TabelaPublicada table : askedInVain) files.emplace_back(fileName(table));
  return files;
}

}  // namespace host::published

std::span<const LinhaPublicada> LinhasPublicadas(TabelaPublicada table) { return host::published::ask(table).rows; }

std::optional<std::string> TextoPublicado(TabelaPublicada table, const Variant& code) {
  const auto& [rows, rowOfCode] = host::published::ask(table);
  const auto found = rowOfCode.find(host::published::bareCode(code.AsString()));
  if (found == rowOfCode.end()) return std::nullopt;
  return rows[found->second].description;
}

std::string TextoOuRotulo(TabelaPublicada table, const Variant& code) {
  return TextoPublicado(table, code).value_or(Format("%s, código %s", host::published::sourceOf(table).title, code));
}
