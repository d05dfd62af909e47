// The order-pad bridge on the test cloud, brought to the current layout by the real upgrade:
// commands and items of two pads (quotes and semicolons in names and notes), tickets per sector,
// a pass failing midway and the next one, Pix pictures decoded back to their payload.

#include "apoio_pedidos_app.h"

#include "online_orders/agendador.h"
#include "online_orders/ponte_comanda.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/principal/registro_telas.h"
#include "support/cups_teste.h"
#include "support/base/prazo_teste.h"

#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QTimer>

namespace {

const QString kNomeSuco = QStringLiteral("Suco 'da casa'; gelado");
const QString kObsSuco = QStringLiteral("sem gelo; 'pouco' açúcar");

// CRC16/CCITT-FALSE, the checksum of a Pix payload.
QString crcPix(const QByteArray &dados) {
    quint16 crc = 0xFFFF;
    for (char c : dados) {
        crc ^= static_cast<quint16>(static_cast<quint8>(c)) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

class PonteComanda : public PedidosAppTeste {
protected:
    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        PedidosAppTeste::SetUp();
        if (HasFatalFailure()) return;
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("CAIXA01");
        c.UF_Empresa = QStringLiteral("PE");
        const TResultadoUpgrade r = Criar_Campos_Novos(c);
        ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(r.nuvem.falhas.isEmpty()) << r.nuvem.falhas.join(QLatin1Char('\n')).toStdString();
        db.executar(QStringLiteral("update parametros set ip_servidor_comanda = '%1'").arg(Nome_Computador().toLower()));
        servidor.removeServer(nomeServidor());
        ASSERT_TRUE(servidor.listen(nomeServidor()));
        db.b().pasta().definir(kIniServidorComandaLocal, nomeServidor());
        Modo_Nuvem().Nivel_Replicacao = 2;
        Operador().Usuario_Nome = QStringLiteral("GARCOM ANA");
    }
    static QString nomeServidor() { return QStringLiteral("velkaro-comanda-teste-%1").arg(QCoreApplication::applicationPid()); }

    void comando(const QString &c, const QString &mesa, qint64 cdPedido = 0) {
        inserirNuvem(QStringLiteral("app_pedido_eletronico_comandos"),
                     {{QStringLiteral("comando"), c}, {QStringLiteral("mesa"), mesa}, {QStringLiteral("cd_pedido"), cdPedido}});
    }
    void item(qint64 cdPedido, const QString &mac, const QString &codigo, const QString &nome, const QString &obs, const QString &venda,
              const QString &qtd, int cobrar = 1) {
        inserirNuvem(QStringLiteral("app_pedido_eletronico_comandos2"),
                     {{QStringLiteral("comando"), QStringLiteral("ITEM")}, {QStringLiteral("cd_pedido"), cdPedido},
                      {QStringLiteral("mac"), mac}, {QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome},
                      {QStringLiteral("descricao"), QString()}, {QStringLiteral("obs"), obs}, {QStringLiteral("venda"), venda},
                      {QStringLiteral("quantidade"), qtd}, {QStringLiteral("cobrar_taxa_servico"), cobrar},
                      {QStringLiteral("processado"), 0}});
    }
    QLocalServer servidor;
};

TEST(PonteComandaRegras, ServidorPorNomeETaxaDeServico) {
    EXPECT_TRUE(E_Servidor_Comanda(QStringLiteral(" caixa01 "), QStringLiteral("CAIXA01")));
    EXPECT_TRUE(E_Servidor_Comanda(QStringLiteral("SERVIDOR-DA-LOJA-1"), QStringLiteral("servidor-da-loj")));
    EXPECT_FALSE(E_Servidor_Comanda(QString(), QString()));
    EXPECT_FALSE(E_Servidor_Comanda(QStringLiteral("CAIXA02"), QStringLiteral("CAIXA01")));
    struct Caso {
        const char *venda, *qtd;
        bool cobrar;
        const char *tx;
    };
    for (const Caso &c : {Caso{"12,35", "2", true, "2,46"}, Caso{"12,35", "2", false, "0,00"}, Caso{"9,99", "3", true, "2,97"},
                          Caso{"100,00", "0,5", true, "5,00"}})
        EXPECT_EQ(Taxa_Servico_Item(*Currency::parse(c.venda), *Currency::parse(c.qtd), c.cobrar).formatQ(2), QLatin1String(c.tx)) << c.venda;
}

TEST_F(PonteComanda, PassoAbreMesasRespondeContaLancaEImprimePorSetor) {
    db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, descricao, obs, qtd, unitario, total) "
                               "values (9001, 201, '10', 'X-BURGER', '', 'sem cebola', 1, 20, 20)"));
    inserirNuvem(QStringLiteral("app_pedido_eletronico"), {{QStringLiteral("mesa"), QStringLiteral("7")}, {QStringLiteral("cd_pedido"), 0}});
    inserirNuvem(QStringLiteral("app_pedido_eletronico"), {{QStringLiteral("mesa"), QStringLiteral("9")}, {QStringLiteral("cd_pedido"), 0}});
    comando(QStringLiteral("ABRIR"), QStringLiteral("7"));
    comando(QStringLiteral("ABRIR"), QStringLiteral("9"));
    comando(QStringLiteral("CONTA"), QStringLiteral("7"), 201);
    comando(QStringLiteral("XYZ"), QStringLiteral("7"));
    item(201, QStringLiteral("1"), QStringLiteral("20"), kNomeSuco, kObsSuco, QStringLiteral("12.35"), QStringLiteral("2"));
    item(201, QStringLiteral("2"), QStringLiteral("60"), QStringLiteral("PUDIM"), QString(), QStringLiteral("8.00"), QStringLiteral("1"), 0);
    item(999, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("X-BURGER"), QString(), QStringLiteral("20.00"), QStringLiteral("1"));
    SaidaTicketsTeste saida;

    Timer_Imprimir_ComandaEletronica_Tick();

    EXPECT_FALSE(Ponte_Comanda_Vars().Processando_Comanda_Eletronica);
    EXPECT_EQ(nuvem(QStringLiteral("select cd_pedido from app_pedido_eletronico where mesa='7'")), QStringLiteral("201"));
    const QString nova = nuvem(QStringLiteral("select cd_pedido from app_pedido_eletronico where mesa='9'"));
    EXPECT_EQ(local(QStringLiteral("select trim(status)||'/'||ped_eletronico||'/'||seq from mesas where cd_pedido=%1 and mesa=9").arg(nova)),
              QStringLiteral("ABERTO/1/1"));
    EXPECT_EQ(local(QStringLiteral("select ped_eletronico from mesas where cd_pedido=201")), QStringLiteral("1"));
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedido_eletronico_comandos")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("select concat(mesa,'|',nome,'|',obs,'|',quantidade,'|',total,'|',processado) from app_pedido_eletronico_retorno")),
              QStringLiteral("7|X-BURGER|sem cebola|1.00|20.00|1"));
    EXPECT_EQ(linhas(QStringLiteral("select nome, obs, cast(tx_servico as numeric(15,2)), cast(qtd as numeric(15,2)), cast(total as numeric(15,2)), ip, ped_eletronico, impressao, garcom from mesas_descricao "
                                    "where cd_pedido=201 and cd_desc<>9001 order by codigo")),
              (kNomeSuco + QStringLiteral("|") + kObsSuco + QStringLiteral("|2.46|2|24.7|1|1|0|GARCOM ANA\n"
                                                                                  "PUDIM||0|1|8|2|1|0|GARCOM ANA"))
                  .toStdString());
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedido_eletronico_comandos2")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from mesas_descricao where cd_pedido in (0, 999)")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from LOG where nome like '%sem mesa aberta (pedido 999)%'")), QStringLiteral("1"));
    EXPECT_EQ(saida.rotas(), (QStringList{QStringLiteral("Bebidas@bar"), QStringLiteral("Dupla1@doces1"), QStringLiteral("Dupla1@doces2")}));
    EXPECT_EQ(local(QStringLiteral("select count(*) from ECOMANDA_FILA_IMPRESSAO where imprimiu=0")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from ECOMANDA_FILA_IMPRESSAO_DISPARA where imprimiu=0")), QStringLiteral("0"));
}

TEST_F(PonteComanda, PassoQueFalhaNoMeioNaoLancaDuasVezesNemPerde) {
    for (int i = 1; i <= 3; ++i)
        item(201, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("ITEM %1; 'x'").arg(i), QString(), QStringLiteral("10.00"), QStringLiteral("1"));
    const QString segundo = nuvem(QStringLiteral("select id from app_pedido_eletronico_comandos2 order by id limit 1 offset 1"));
    nuvem(QStringLiteral("create trigger falha_comanda before update on app_pedido_eletronico_comandos2 for each row "
                         "begin if new.id = %1 then signal sqlstate '45000' set message_text = 'nuvem caiu'; end if; end").arg(segundo));
    EXPECT_THROW(Timer_Imprimir_ComandaEletronica_Tick(), ErroBanco);
    EXPECT_FALSE(Ponte_Comanda_Vars().Processando_Comanda_Eletronica);
    EXPECT_EQ(local(QStringLiteral("select count(*) from mesas_descricao where cd_pedido=201 and codigo='10'")), QStringLiteral("2"));
    nuvem(QStringLiteral("drop trigger falha_comanda"));

    Timer_Imprimir_ComandaEletronica_Tick();
    EXPECT_EQ(linhas(QStringLiteral("select nome from mesas_descricao where cd_pedido=201 and codigo='10' order by nome")),
              "ITEM 1; 'x'\nITEM 2; 'x'\nITEM 3; 'x'");
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedido_eletronico_comandos2")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from ECOMANDA_FILA_IMPRESSAO where cd_pedido=201")), QStringLiteral("3"));
}

TEST_F(PonteComanda, PixDecodificaComCrcValidoEGuardaNaMesa) {
    PastaTeste &p = db.b().pasta();
    p.definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("loja@exemplo.com.br"));
    p.definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("LOJA TESTE"));
    p.definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("RECIFE"));
    db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico) "
                               "values (9002, 201, '10', 'X-BURGER', 2, 20, 40, 4)"));
    db.executar(QStringLiteral("insert into ECOMANDA_FILA_IMPRESSAO_DISPARA (ip, cd_pedido, pre_conta, imprimiu) values ('3', 201, 2, 1)"));
    Imprimir_Fila_Comanda();
    for (const auto &[arquivo, valor] : {std::pair{QStringLiteral("qr_com_taxa_3.bmp"), QStringLiteral("5405" "44.00")},
                                        std::pair{QStringLiteral("qr_sem_taxa_3.bmp"), QStringLiteral("5405" "40.00")}}) {
        QProcess z;
        z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), Caminho_Programa(arquivo)});
        ASSERT_TRUE(z.waitForFinished(kPrazoTeste));
        const QByteArray payload = z.readAllStandardOutput().trimmed();
        ASSERT_FALSE(payload.isEmpty()) << arquivo.toStdString();
        EXPECT_FALSE(payload.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(payload.contains(valor.toLatin1())) << payload.toStdString();
        EXPECT_TRUE(payload.contains("MESA201")) << payload.toStdString();
        EXPECT_EQ(QString::fromLatin1(payload.right(4)), crcPix(payload.left(payload.size() - 4)));
    }
    EXPECT_EQ(local(QStringLiteral("select pre_conta from ECOMANDA_FILA_IMPRESSAO_DISPARA where cd_pedido=201")), QStringLiteral("1"));
    auto q = Abrir_Consulta(QStringLiteral("select qrcode_c_taxa, qrcode_s_taxa from mesas where cd_pedido=201"));
    EXPECT_TRUE(q->Fields(0).AsBytes().startsWith("BM"));
    EXPECT_TRUE(q->Fields(1).AsBytes().startsWith("BM"));

    // A device code that is no plain name never reaches a path; the table still gets its pictures.
    db.executar(QStringLiteral("update mesas set qrcode_c_taxa = null where cd_pedido=201"));
    db.executar(QStringLiteral("insert into ECOMANDA_FILA_IMPRESSAO_DISPARA (ip, cd_pedido, pre_conta, imprimiu) values ('../x', 201, 2, 1)"));
    Imprimir_Fila_Comanda();
    EXPECT_FALSE(QFile::exists(Caminho_Programa(QStringLiteral("../qr_com_taxa_x.bmp"))));
    EXPECT_TRUE(Abrir_Consulta(QStringLiteral("select qrcode_c_taxa from mesas where cd_pedido=201"))->Fields(0).AsBytes().startsWith("BM"));
}

TEST_F(PonteComanda, PreContaPedidaNaComandaSaiNaImpressora) {
    CupsTeste &cups = CupsTeste::instancia();
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) "
                               "values (9003, 201, '10', 'X-BURGER', 1, 20, 20)"));
    db.executar(QStringLiteral("insert into ECOMANDA_FILA_IMPRESSAO_DISPARA (ip, cd_pedido, pre_conta, imprimiu) values ('1', 201, 0, 1)"));
    const QStringList antes = cups.pdfs();
    Imprimir_Fila_Comanda();
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(Texto_Do_Pdf(pdf, false).contains(QStringLiteral("X-BURGER")));
    EXPECT_EQ(local(QStringLiteral("select pre_conta from ECOMANDA_FILA_IMPRESSAO_DISPARA where cd_pedido=201")), QStringLiteral("1"));
}

TEST_F(PonteComanda, SemServidorDeComandasOTimerParaEOutroComputadorNadaFaz) {
    QWidget janela;
    auto *timer = new QTimer(&janela);
    timer->setObjectName(kTimerComandaEletronica);
    timer->start(9000);
    comando(QStringLiteral("ABRIR"), QStringLiteral("9"));
    db.executar(QStringLiteral("update parametros set ip_servidor_comanda = 'OUTRO-PC'"));
    Timer_Imprimir_ComandaEletronica_Tick();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedido_eletronico_comandos")), QStringLiteral("1"));
    servidor.close();
    Timer_Imprimir_ComandaEletronica_Tick();
    EXPECT_FALSE(timer->isActive());
}

TEST_F(PonteComanda, ServidorAchadoPeloArquivoDeTravaQueUmProcessoVivoSegura) {
    const QString trava = db.b().pasta().caminho() + QStringLiteral("/gandrupel.lock");
    db.b().pasta().definir(kIniServidorComandaLocal, trava);
    EXPECT_FALSE(Servidor_Comanda_Presente());
    {
        QLockFile l(trava);
        ASSERT_TRUE(l.tryLock());
        EXPECT_TRUE(Servidor_Comanda_Presente());
    }
    // A lock left by a process that has ended.
    QFile f(trava);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2147483000\nGandrupel\nhost\n");
    f.close();
    EXPECT_FALSE(Servidor_Comanda_Presente());
}

TEST_F(PonteComanda, UpgradeDaNuvemAlargaOIdSmallint) {
    nuvem(QStringLiteral("drop table app_pedido_eletronico_comandos2"));
    nuvem(QStringLiteral("create table app_pedido_eletronico_comandos2 (comando varchar(50), mesa varchar(3), retorno varchar(20), "
                         "cobrar_taxa_servico int(11), venda decimal(10,2), cd_pedido int(11), mac varchar(3), codigo varchar(20), "
                         "nome varchar(100), descricao varchar(400), quantidade decimal(10,2), obs varchar(400), processado int(11) default 0, "
                         "id SMALLINT PRIMARY KEY AUTO_INCREMENT, cd_desc int(11))"));
    nuvem(QStringLiteral("insert into app_pedido_eletronico_comandos2 (id, nome) values (32767, 'ultimo')"));
    const TResultadoUpgradeNuvem r = Criar_Campos_NovosMYSQL(QStringLiteral("PE"));
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(nuvem(QStringLiteral("select data_type from information_schema.columns where table_schema=database() "
                                   "and table_name='app_pedido_eletronico_comandos2' and column_name='id'")),
              QStringLiteral("int"));
    item(201, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("X"), QString(), QStringLiteral("1.00"), QStringLiteral("1"));
    EXPECT_EQ(nuvem(QStringLiteral("select max(id) from app_pedido_eletronico_comandos2")), QStringLiteral("32768"));
}

} // namespace
