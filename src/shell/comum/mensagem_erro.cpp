#include "shell/comum/mensagem_erro.h"

#include "shell/banco/erro_banco.h"

#include <QDateTime>

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <system_error>

namespace {

QString interno(const QString &oQueFalhou, const QString &tecnico) {
    // The technical text is for whoever looks into the failure, never for the operator's box.
    std::fprintf(stderr, "%s erro interno ao %s: %s\n",
                 qPrintable(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))), qPrintable(oQueFalhou),
                 qPrintable(tecnico.simplified()));
    std::fflush(stderr);
    return QStringLiteral("Não foi possível %1: ocorreu um erro interno do programa.\n\nTente de novo; se o erro continuar, avise o "
                          "suporte técnico (o detalhe ficou registrado no log do programa).")
        .arg(oQueFalhou);
}

} // namespace

bool Erro_Do_Programa(const std::exception &erro) {
    if (dynamic_cast<const ErroBanco *>(&erro) || dynamic_cast<const ErroGravacao *>(&erro)) return true;
    // The program raises its messages as runtime errors; the library's own runtime errors (system,
    // regular expression and arithmetic range errors) and its logic errors, bad allocations and
    // casts speak the library's English.
    if (!dynamic_cast<const std::runtime_error *>(&erro)) return false;
    if (dynamic_cast<const std::system_error *>(&erro) || dynamic_cast<const std::regex_error *>(&erro) ||
        dynamic_cast<const std::range_error *>(&erro) || dynamic_cast<const std::overflow_error *>(&erro) ||
        dynamic_cast<const std::underflow_error *>(&erro))
        return false;
    return true;
}

QString Mensagem_Do_Erro(const std::exception &erro, const QString &oQueFalhou) {
    if (const auto *b = dynamic_cast<const ErroBanco *>(&erro)) return b->mensagem();
    if (const auto *g = dynamic_cast<const ErroGravacao *>(&erro)) return g->mensagem();
    if (Erro_Do_Programa(erro)) return QString::fromUtf8(erro.what());
    return interno(oQueFalhou, QString::fromUtf8(erro.what()));
}

QString Mensagem_Do_Erro(const QString &oQueFalhou) { return interno(oQueFalhou, QStringLiteral("erro de tipo desconhecido")); }
