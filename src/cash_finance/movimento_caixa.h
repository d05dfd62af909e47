#pragma once
// The business day and the cash shift: the one opening that starts a business day (when none is
// open) and always adds a shift to it, and the values every writer of the cash register stamps
// into its rows (the server's date, the shift in use, the register number).

#include <QDateTime>
#include <QString>

// The server's clock now: the cloud clock when the cloud answers, else the local database
// server's, else (no database at all) the computer's. Stored as Data_Servidor. Every DATA column
// of the cash register and the opening's question take their date from here at the moment of
// writing, never from a reading made earlier.
QDateTime Data_Servidor_Atual();

// The shift the rows of this moment belong to: the shift open in `parametros` (opened here or
// on another workstation after this one started), else the last shift this workstation opened.
qint64 Caixa_Em_Uso();

// This computer's register number, INI n_caixa (default "001"), as text and as a number (0 when
// it is not one).
QString Numero_Caixa_Texto();
int Numero_Caixa();

// The cloud takes statements now: the workstation mirrors, the online flag is set and the
// connection is open.
bool Nuvem_Disponivel();

// The cash screens' title: "<base>: dd/mm/yyyy" with the business date while the day-state
// record says the day is open (and the date is after 01/01/2001), else the base alone.
QString Titulo_Com_Movimento(const QString &base);
// "dd/mm/yyyy  -  hh:mm": the server's date and the computer's time, as the cash screens show it.
QString Data_Hora_Tela();

// "Confirma a abertura do caixa em: QUINTA-FEIRA - 05/03/2026?"
QString Pergunta_Abertura(const QDateTime &servidor);

// What the opening screen hands in.
struct TDadosAbertura {
    QString senha;  // as typed
    QString valor;  // "Valor R$" as typed
    QString obs;    // the observation memo
};

enum class TResultadoAbertura {
    Recusada,       // the question was not answered yes: nothing written
    SenhaInvalida,  // told "Senha inválida.": nothing written
    Aberto,         // a shift was opened (and the business day, when none was open)
};

struct TRetornoAbertura {
    TResultadoAbertura resultado = TResultadoAbertura::Recusada;
    QString valor;          // the amount field after the amount rule ("0,00" for a non-number)
    bool dia_novo = false;  // the business day was opened by this opening
    qint64 cd_caixa = 0;
};

// "Confirmar" of the cash opening: question, amount rule, password, then the rows. The local
// rows land together in one unit of work; the business-day record is marked open once they have
// landed; the cloud's app_parametros is updated when the cloud is up (never queued). Database
// errors are thrown (ErroBanco).
TRetornoAbertura Abrir_Caixa(const TDadosAbertura &dados);
