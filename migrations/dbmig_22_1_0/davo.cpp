/*
 * Adds two token columns to OPCAOSISTEMA and leaves the socket error update to a
 * TnDavoErroSoqueteConversao that lives for one call.
 */
#include "host/socket_errors.h"
#include "passos.h"

void CriarCamposTokenDesk(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campos Desk Manger...");
  dm.CriarCampo("OPCAOSISTEMA", "TOKENDESKAMBIENTE", Varchar(50));
  dm.CriarCampo("OPCAOSISTEMA", "TOKENDESKOPERADOR", Varchar(50));
}

void AtualizarErrosSoquete(TnDMConvBase& dm) { TnDavoErroSoqueteConversao(dm).ExecutarConversaoUpdate(); }
