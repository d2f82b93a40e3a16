<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<!-- English for the program's Chinese texts (context "orv"); compiled by lrelease into the program. -->
<context>
    <name>orv</name>
    <message>
        <source>自定义</source>
        <translation>Customize</translation>
    </message>
    <message>
        <source>自定义...</source>
        <translation>Customize...</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>蓝色样式(&amp;B)</source>
        <translation>Blue Style(&amp;B)</translation>
    </message>
    <message>
        <source>黑色样式(&amp;L)</source>
        <translation>Black Style(&amp;L)</translation>
    </message>
    <message>
        <source>银色样式(&amp;S)</source>
        <translation>Silver Style(&amp;S)</translation>
    </message>
    <message>
        <source>水绿色样式(&amp;A)</source>
        <translation>Aqua Style(&amp;A)</translation>
    </message>
    <message>
        <source>关于TARN</source>
        <translation>About TARN</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Data format mismatch, Please reselect
数据格式不匹配，请重新选择</source>
        <translation>Data format mismatch, Please reselect</translation>
    </message>
    <message>
        <source>请输入一个数字。</source>
        <translation>Please enter a number.</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>请输入一个 1 至 999 之间的整数。</source>
        <translation>Please enter an integer between 1 and 999.</translation>
    </message>
    <message>
        <source>请输入一个 1 至 59 之间的整数。</source>
        <translation>Please enter an integer between 1 and 59.</translation>
    </message>
    <message>
        <source>请输入一个 1 至 29 之间的整数。</source>
        <translation>Please enter an integer between 1 and 29.</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
</context>
</TS>
