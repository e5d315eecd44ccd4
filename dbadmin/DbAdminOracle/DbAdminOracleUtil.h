#pragma once

// The exports of the Oracle manager, beside the three that every manager has. A database here is a user's schema.

#include "common/gerenciador.h"

extern "C" {

/// Exports the user's schema to `_ABackupFile`, with the extension ".DMP" in place of its own and a ".LOG" beside it.
/// The last three parameters are the Firebird manager's, and unused.
void Backup(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
            TnFraProgresso* _AProgress, bool _ACircular, bool _AQuiet, Texto _AClientVersion, Texto _AClientLib);

/// Imports the whole dump, through the connect identifier that stands before the first colon of `_ADataBase`.
void Restore(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
             TnFraProgresso* _AProgress, bool _ACircular, bool _AQuiet, Texto _AClientVersion, Texto _AClientLib);

/// Both close the connection for the run, and open it again on every way out.
void BackupConn(TnDMConexao& _AConexao, Texto _ABackupFile, bool _AUseService, TnFraProgresso* _AProgress,
                bool _ACircular);
void RestoreConn(TnDMConexao& _AConexao, Texto _APassword, Texto _ABackupFile, Texto _ADataBase, bool _AUseService,
                 TnFraProgresso* _AProgress, bool _ACircular);

/// Creates an administrator whose default tablespace is `AGroupName`.
void AddUser(TnDMConexao& _AConexao, Texto AUserName, Texto AUserPass, Texto AGroupName);
void DeleteUser(TnDMConexao& _AConexao, Texto AUserName);
void ModifyUser(TnDMConexao& _AConexao, Texto AUserName, Texto AUserPass);

/// Does nothing.
void PegarDataBases(TnDMConexao& _AConexao, TStringList* _ADbs, std::int32_t& _ANumAtt, std::int32_t& _ANumDbs);
}
