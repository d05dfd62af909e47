#pragma once
// A test database of the current layout (the base schema with the start's upgrade) and small
// writers of the floor's rows.

#include "shell/banco/esquema_upgrade.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

class BancoSalao : public BancoTeste {
public:
    BancoSalao() {
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("caixa1");
        const QStringList falhas = Criar_Campos_Novos(c).falhas;
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    }
    void mesa(qint64 cdPedido, int numero, const char *status, int eletronico = 0) {
        executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (%1, %2, '%3', %4)")
                     .arg(cdPedido).arg(numero).arg(QLatin1String(status)).arg(eletronico));
    }
    int contar(const QString &sql) { return valor(sql).toInt(); }
};
