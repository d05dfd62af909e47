#pragma once
// A workstation that issues NFC-e for the benchmarks: its own database and program folder, the
// main window's two engines talking to the local fake SEFAZ (in operation), the receipt component
// printing nothing ("Nenhuma"), the program's issuer, the company and the CSC, every message
// unread, and the counter-sale product the sales sell.

#include "../tests/fiscal_issuing/apoio_nfce_sefaz.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_nfce.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pastas.h"
#include "shell/inicio/configuracao_fiscal.h"

#include "banco_bench_apoio.h"

class DialogosMudosBench final : public Dialogos {
public:
    void aviso(const QString &, const QString &) override {}
    void informacao(const QString &, const QString &) override {}
    bool pergunta(BotaoPadrao, const QString &, const QString &) override { return false; }
};

struct BancadaMotoresNFCe {
    TDM2 *dm;
    apoio_motor::MotorTeste m1, m2;
    SefazFalsa sefaz;
    TZARuNFeDANFCeFortes cupom;
    TMotoresFiscais motores;

    explicit BancadaMotoresNFCe(const QString &nome) : dm(Novo_Banco_Bench(nome)) {
        auto *pasta = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velkaro-%1-XXXXXX").arg(nome));
        Remover_Ao_Sair(pasta->path());
        Definir_Pasta_Programa(pasta->path());
        Criar_Pastas(Pastas_Fiscais());
        apoio_emissao::LigarSefaz(m1, sefaz);
        apoio_emissao::LigarSefaz(m2, sefaz);
        motores.ZARuNFe1 = &m1.motor;
        motores.ZARuNFe2 = &m2.motor;
        motores.ZARuNFeDANFCeFortes1 = &cupom;
        Definir_Motores_Fiscais(&motores);
        Instalar_Emissor_NFCe();
        apoio_emissao::Empresa();
        Gravar_Ini(Ini_Configuracoes(), kIni_TOKEN, QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        Gravar_Ini(Ini_Configuracoes(), kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
        // The engines talk to the fake's homologation services.
        Gravar_Ini(Ini_Configuracoes(), kIni_AMBIENTE, QStringLiteral("1"));
        static DialogosMudosBench mudos;
        definirDialogos(&mudos);
        Executar_Comando(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                        "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN')"));
        sefaz.Responder(apoio_sefaz::Servico::Status, apoio_sefaz::Status(107, "Servico em Operacao"));
        Emissao().Modulo_Venda = QStringLiteral("PDV");
    }
};
