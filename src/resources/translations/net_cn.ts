<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>COnlineLookup</name>
    <message>
        <source>Google Translate</source>
        <translation>谷歌翻译</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Waiting for Google Translate...</source>
        <translation>正在等待谷歌翻译...</translation>
    </message>
    <message>
        <source>Waiting for LibreTranslate...</source>
        <translation>正在等待 LibreTranslate...</translation>
    </message>
    <message>
        <source>No answer from %1.</source>
        <translation>%1 没有回应。</translation>
    </message>
</context>
<context>
    <name>CTranslateTab</name>
    <message>
        <source>%1 gave no translation.</source>
        <translation>%1 没有给出翻译。</translation>
    </message>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>词典逐词释义（离线）</translation>
    </message>
    <message>
        <source>No word of the text is in the installed dictionaries.</source>
        <translation>已安装的词典中没有该文本的任何单词。</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Online translation by</source>
        <translation>在线翻译引擎</translation>
    </message>
    <message>
        <source>Google Translate</source>
        <translation>谷歌翻译</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
</context>
<context>
    <name>QFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>反馈内容</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Please input the Username!</source>
        <translation>请输入用户名！</translation>
    </message>
    <message>
        <source>Please input the feedback content!</source>
        <translation>请输入反馈内容！</translation>
    </message>
    <message>
        <source>Submit Feedback is ok,Thanks for support!</source>
        <translation>反馈已提交，感谢您的支持！</translation>
    </message>
    <message>
        <source>Submit Feedback Failed,Please Check the network!</source>
        <translation>反馈提交失败，请检查网络连接！</translation>
    </message>
</context>
<context>
    <name>QMessageTips</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
