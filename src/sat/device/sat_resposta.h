#pragma once
// The device's reply to the last command, split into its elements, and the device status of a
// status query with the texts of its enumerations and its time stamps.

#include <QString>
#include <QStringList>

#include "fiscal_model/data_hora.h"

class TZARuSATResposta {
public:
    int codigoDeErro = 0;
    int numeroSessao = 0;
    int codigoDeRetorno = 0;
    // The device's message, or the whole reply when it has too few elements.
    QString mensagemRetorno;
    int codigoSEFAZ = 0;
    QString mensagemSEFAZ;
    QStringList RetornoLst;

    const QString &RetornoStr() const { return FRetornoStr; }
    // Splits the reply on "|": session, return code, an optional four-digit error code, then the
    // message, the tax authority's code and its message. Elements that are no numbers read as 0.
    void SetRetornoStr(const QString &texto);
    void Clear();

private:
    QString FRetornoStr;
};

enum class TZARuSATStatusLan : std::uint8_t { lanCONECTADO, lanNAO_CONECTADO };
enum class TZARuSATNivelBateria : std::uint8_t { batALTO, batMEDIO, batBAIXO };
enum class TZARuSATEstadoOperacao : std::uint8_t {
    opDESBLOQUEADO, opBLOQUEIO_SEFAZ, opBLOQUEIO_CONTRIBUINTE, opBLOQUEIO_AUTONOMO, opBLOQUEIO_DESATIVACAO
};

QString StatusLanToStr(TZARuSATStatusLan v);
// Only "CONECTADO" (any letter case) is connected.
TZARuSATStatusLan StrToStatusLan(const QString &s);
QString NivelBateriaToStr(TZARuSATNivelBateria v);
// Letter case ignored; an unknown text is batALTO.
TZARuSATNivelBateria StrToNivelBateria(const QString &s);
QString EstadoOperacaoToStr(TZARuSATEstadoOperacao v);
// Letter case ignored; an unknown text is opDESBLOQUEADO.
TZARuSATEstadoOperacao StrToEstadoOperacao(const QString &s);
// A status time stamp: 14 digits, year, month, day, hour, minute, second; anything else is 0.
TDataHora StrToDataHoraStatus(const QString &s);

class TZARuSATStatus {
public:
    QString NSERIE;
    QString LAN_MAC;
    TZARuSATStatusLan STATUS_LAN = TZARuSATStatusLan::lanCONECTADO;
    TZARuSATNivelBateria NIVEL_BATERIA = TZARuSATNivelBateria::batALTO;
    QString MT_TOTAL, MT_USADA;
    TDataHora DH_ATUAL;
    QString VER_SB, VER_LAYOUT;
    QString ULTIMO_CFe, LISTA_INICIAL, LISTA_FINAL;
    TDataHora DH_CFe, DH_ULTIMA, CERT_EMISSAO, CERT_VENCIMENTO;
    TZARuSATEstadoOperacao ESTADO_OPERACAO = TZARuSATEstadoOperacao::opDESBLOQUEADO;

    void Clear() { *this = TZARuSATStatus(); }
};
