// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef FORM1_H
#define FORM1_H

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPushButton;
QT_END_NAMESPACE

// The program's one window: the four parts of an account code, a button that
// checks them and one that ends the program.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void Command1_Click();
    void Command2_Click();

private:
    QLabel *Label2;
    QLabel *Label1;
    QLineEdit *txtEnt;
    QLabel *Label3;
    QLineEdit *txtOfi;
    QLabel *Label4;
    QLineEdit *txtCtr;
    QLabel *Label5;
    QLineEdit *txtCta;
    QPushButton *Command1;
    QPushButton *Command2;
};

#endif // FORM1_H
